// The bill list: each filter comes whole in one reply, so what a filter
// switch costs from its reply to the painted list grows with the bills the
// member has; and how memory grows with the rows held.
//
//   bench_billlist [bills=1000] [switches=30]
//
// Runs offscreen on its own (no service): each list's reply body is built here
// and decoded, as the request client does, then handed to the view model; the
// list reloads and paints. The local service lists at most 1,000 bills; a
// larger count measures what a service without that bound would cost.
// Figures are process CPU time; run pinned to one core (taskset -c 2) on a
// shared machine.
//
// Limit: a filter switch of 1,000 bills at most 16 ms of CPU (one frame),
// scaled with the count asked for.

#include "BenchMeasure.h"
#include "OfflineClient.h"
#include "PhoneWindow.h"
#include "QXNavigationController.h"
#include "TableView.h"
#include "VLMFBillViewController.h"
#include "VLMFBillViewModel.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
QByteArray list(int count, int filter)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(
            QJsonObject{{"billId", i + 1},
                        {"type", i % 7},
                        {"payStyle", filter == 4 ? i % 3 : filter},
                        {"symbol", i % 2},
                        {"money", 100.0 + (i % 9000) + 0.01 * (i % 100)},
                        {"state", i % 3},
                        {"time", QStringLiteral("2026-12-%1 10:20:30").arg(1 + i % 28, 2, 10, QLatin1Char('0'))}});
    }
    return QJsonDocument(QJsonObject{{"status", 1}, {"msg", ""}, {"result", rows}}).toJson(QJsonDocument::Compact);
}

} // namespace

using namespace BenchMeasure;

int main(int argc, char **argv)
{
    OfflineClient::prepareProcess();
    QApplication app(argc, argv);
    const int bills = std::max(1, argc > 1 ? std::atoi(argv[1]) : 1000);
    const int switches = argc > 2 ? std::atoi(argv[2]) : 30;

    OfflineClient client;

    PhoneWindow window;
    window.setGeometry(PhoneWindow::mainScreenBounds());
    auto *screen = VLMFBillViewController::initWithBillType(4);
    window.setRootViewController(new QXNavigationController(screen));
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();
    VLMFBillViewModel *vm = screen->viewModel();

    // One load: the reply decoded, taken, the list reloaded and painted.
    const auto load = [&](int count, int filter) {
        vm->setType(filter);
        const QByteArray body = list(count, filter);
        const double t0 = cpuMs();
        vm->applyReply(QJsonDocument::fromJson(body).object(), filter);
        screen->fetchDidSucceed();
        window.repaint();
        QCoreApplication::processEvents();
        return cpuMs() - t0;
    };

    // Memory: lists of a quarter, a half and all the bills, one after the other.
    const long rssStart = residentKiB();
    QList<QPair<int, long>> growth;
    for (int count : {bills / 4, bills / 2, bills}) {
        load(count, 4);
        growth << qMakePair(count, residentKiB() - rssStart);
    }

    // Filter switches: the whole list of another filter, from its reply to the painted list.
    QList<double> switchMs;
    const int filters[] = {0, 1, 2, 4};
    for (int i = 0; i < switches; ++i)
        switchMs << load(bills, filters[i % 4]);

    const double limit = 16.0 * std::max(1, bills / 1000);
    const double switchMedian = median(switchMs);
    const double switchMax = switchMs.isEmpty() ? 0 : *std::max_element(switchMs.begin(), switchMs.end());
    std::printf("bills: %d in each filter's list\n", bills);
    std::printf("filter switch (reply decoded to painted list), CPU ms: median %.3f, max %.3f  (limit %.0f)\n",
                switchMedian, switchMax, limit);
    for (const auto &g : growth)
        std::printf("resident memory with %d rows held: +%ld KiB (%.2f KiB a row)\n", g.first, g.second,
                    g.first ? double(g.second) / g.first : 0.0);
    std::printf("record size: %zu bytes\n", sizeof(VLMFBill));
    const bool ok = switchMedian <= limit;
    std::printf("%s\n", ok ? "within the limit" : "OVER THE LIMIT");
    return ok ? 0 : 1;
}
