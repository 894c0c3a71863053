// The grab area with 1,000 orders on offer: what one countdown tick costs and
// what loading the list costs once the reply has arrived, and the memory the
// loaded list takes.
//
//   bench_grablist [rows=1000] [ticks=300] [loads=30]
//
// Runs offscreen on its own (no service): the reply body is built here; a load
// decodes it, as the request client does, and hands it to the view model, then
// the screen rebuilds its countdowns and the table and paints. A tick is the
// timer's whole work: every entry brought up to date from its deadline and the
// clock, the rows on screen written and repainted (the paint events are
// delivered before the clock stops). Figures are process CPU time; run pinned
// to one core (taskset -c 2) on a shared machine.
//
// The first load (the one a member waits for after opening the list: the
// screen shown, with what it makes ready while its request is out, and no
// list loaded before) is reported apart from the median of the later ones.
// A tick that repaints no row at all is a failure, however fast: the countdowns
// on screen must move every second.
//
// Limits: a tick at most 2 ms of CPU; the first load at 1,000 rows at most 10 ms;
// the median load at most 50 ms (at 10,000 rows as well: bench_grablist 10000).

#include "BenchMeasure.h"
#include "Clock.h"
#include "OfflineClient.h"
#include "PhoneWindow.h"
#include "Countdown.h"
#include "QXNavigationController.h"
#include "TableView.h"
#include "VLMHCompetitionOrderCell.h"
#include "VLMHKnockViewController.h"
#include "VLMHKnockViewModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

#include <algorithm>
#include <cstdio>

namespace {
// Counts paint events of the rows' countdown labels and of whole rows.
class PaintCounter : public QObject
{
public:
    int labels = 0;
    int rows = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched->objectName() == QLatin1String("timeLabel"))
                ++labels;
            else if (qobject_cast<VLMHCompetitionOrderCell *>(watched))
                ++rows;
        }
        return false;
    }
};

QJsonObject replyWith(int rows, qint64 now)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i) {
        list.append(QJsonObject{
            {QStringLiteral("orderId"), 1000 + i},
            {QStringLiteral("orderNo"), QStringLiteral("HQ20261214%1").arg(i, 6, 10, QLatin1Char('0'))},
            {QStringLiteral("money"), 1000 * (1 + i % 40)},
            {QStringLiteral("seconds"), now + 60 + (i * 397) % 86000},
            {QStringLiteral("startTime"), QStringLiteral("2026-12-14 08:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("createTime"), QStringLiteral("2026-12-14 08:00:00")},
            {QStringLiteral("state"), 0},
            {QStringLiteral("type"), 1},
            {QStringLiteral("userA"), 2 + i % 5},
        });
    }
    return {{QStringLiteral("status"), 1},
            {QStringLiteral("msg"), QStringLiteral("")},
            {QStringLiteral("result"), QJsonObject{{QStringLiteral("list2"), list}}}};
}

} // namespace

using namespace BenchMeasure;

int main(int argc, char **argv)
{
    OfflineClient::prepareProcess();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 300;
    const int loads = argc > 3 ? std::atoi(argv[3]) : 30;

    OfflineClient client;

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Clock::setFixedNow(QDateTime::fromSecsSinceEpoch(now, Qt::UTC));
    // The reply as it comes off the wire: decoding it is part of the load.
    const QByteArray body = QJsonDocument(replyWith(rows, now)).toJson(QJsonDocument::Compact);

    PhoneWindow window;
    window.setGeometry(PhoneWindow::mainScreenBounds());
    auto *screen = new VLMHKnockViewController;
    window.setRootViewController(new QXNavigationController(screen));
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();
    const long rssBefore = residentKiB();

    // Loading: rows taken from the reply, countdowns anew, table reloaded and painted.
    QList<double> loadMs, decodeMs, fillMs, screenMs;
    for (int i = 0; i < loads; ++i) {
        const double t0 = cpuMs();
        const QJsonObject reply = QJsonDocument::fromJson(body).object();
        const double t1 = cpuMs();
        screen->viewModel()->applyListReply(reply);
        const double t2 = cpuMs();
        screen->fetchDidSucceed();
        window.repaint();
        QCoreApplication::processEvents();
        const double t3 = cpuMs();
        loadMs << t3 - t0;
        decodeMs << t1 - t0;
        fillMs << t2 - t1;
        screenMs << t3 - t2;
    }
    const long rssAfter = residentKiB();

    PaintCounter counter;
    const QList<TableViewCell *> visible = screen->tableView()->visibleCells();
    for (QObject *o : screen->tableView()->findChildren<QObject *>())
        o->installEventFilter(&counter);

    // Ticks: the clock moves one second; the timer fires, then the paints are delivered.
    QList<double> tickMs;
    int maxLabels = 0;
    int ticksWithoutRepaint = 0;
    for (int i = 0; i < ticks; ++i) {
        counter.labels = counter.rows = 0;
        const double t0 = cpuMs();
        Clock::advance(1000);
        QCoreApplication::processEvents();
        tickMs << cpuMs() - t0;
        maxLabels = std::max(maxLabels, counter.labels);
        if (counter.labels == 0 && counter.rows == 0)
            ++ticksWithoutRepaint;
    }
    const double tickMedian = median(tickMs);
    const double tickMax = *std::max_element(tickMs.begin(), tickMs.end());
    const double firstLoad = loadMs.isEmpty() ? 0 : loadMs.takeFirst();
    const double firstParts[3] = {decodeMs.value(0), fillMs.value(0), screenMs.value(0)};
    if (!decodeMs.isEmpty()) {
        decodeMs.removeFirst();
        fillMs.removeFirst();
        screenMs.removeFirst();
    }
    const double loadMedian = median(loadMs);
    const double loadMax = loadMs.isEmpty() ? 0 : *std::max_element(loadMs.begin(), loadMs.end());

    std::printf("rows: %d (reply %lld bytes), on screen: %lld\n", rows, static_cast<long long>(body.size()),
                static_cast<long long>(visible.size()));
    std::printf("first load (reply body decoded to painted list), CPU ms: %.2f  (limit 10 at 1,000 rows)\n", firstLoad);
    std::printf("  of which: JSON decode %.2f, records filled %.2f, countdowns, table and paint %.2f\n", firstParts[0],
                firstParts[1], firstParts[2]);
    std::printf("later loads, CPU ms: median %.2f, max %.2f  (limit 50)\n", loadMedian, loadMax);
    std::printf("  of which (medians): JSON decode %.2f, records filled %.2f, countdowns, table and paint %.2f\n",
                median(decodeMs), median(fillMs), median(screenMs));
    std::printf("tick (all entries, visible rows written and repainted), CPU ms: median %.3f, max %.3f  (limit 2)\n",
                tickMedian, tickMax);
    std::printf("countdown labels repainted per tick: at most %d (rows on screen %lld); ticks repainting no row: %d\n",
                maxLabels, static_cast<long long>(visible.size()), ticksWithoutRepaint);
    std::printf("resident memory: %ld KiB before the list, %ld KiB with it loaded (+%ld KiB); "
                "records %lld x %zu bytes, countdown entries %lld\n",
                rssBefore, rssAfter, rssAfter - rssBefore,
                static_cast<long long>(screen->viewModel()->numberOfSection()), sizeof(VLMHXRobBill),
                static_cast<long long>(screen->allTime()->entries().size()));
    const bool firstOk = rows > 1000 || firstLoad <= 10.0;
    const bool ok =
        tickMedian <= 2.0 && firstOk && loadMedian <= 50.0 && maxLabels <= visible.size() && ticksWithoutRepaint == 0;
    std::printf("%s\n", ok ? "within the limits" : "OVER A LIMIT");
    return ok ? 0 : 1;
}
