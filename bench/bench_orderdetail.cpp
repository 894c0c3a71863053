// Order detail with many child orders, and the account tab's list switch:
// what a detail costs from its reply to the painted screen, what a switch
// costs from the tap to the new list painted from a reply at hand, and the
// memory the loaded detail takes.
//
//   bench_orderdetail [children=50] [loads=30] [switches=40]
//
// Runs offscreen on its own (no service, the network reported down so no
// request leaves): the reply bodies are built here; a load decodes the body,
// as the request client does, hands it to the view model, and the screen
// fills its top and its table and paints. Figures are process CPU time; run
// pinned to one core (taskset -c 2) on a shared machine.
//
// Limits: a detail load at most 50 ms of CPU, a list switch at most 16 ms.

#include "BenchMeasure.h"
#include "Clock.h"
#include "KMVRSelectView.h"
#include "OfflineClient.h"
#include "PhoneWindow.h"
#include "QXNavigationController.h"
#include "VLMAccountViewController.h"
#include "VLMAOfferViewController.h"
#include "VLMAOfferViewModel.h"
#include "VLMAXOrderInfo.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMAXOrderInfoViewModel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace {
QByteArray detailBody(int children)
{
    QJsonArray list;
    for (int i = 0; i < children; ++i) {
        list.append(QJsonObject{{"orderId", 7},
                                {"type", 0},
                                {"orderState", 1},
                                {"childState", i % 4},
                                {"orderChildId", 100 + i},
                                {"money", 1000 * children},
                                {"childMoney", 1000},
                                {"orderNo", QStringLiteral("ZD20261214%1").arg(100 + i, 6, 10, QLatin1Char('0'))},
                                {"code", QStringLiteral("1380000%1").arg(1000 + i)},
                                {"nickName", QStringLiteral("会员%1").arg(i)},
                                {"ownCode", QStringLiteral("QX%1").arg(200000 + i)},
                                {"realName", QStringLiteral("张%1").arg(i)},
                                {"alipayName", QStringLiteral("张%1").arg(i)},
                                {"alipayNumber", QStringLiteral("pay%1@example.com").arg(i)},
                                {"bankName", "中国工商银行"},
                                {"bankBranch", "杭州西湖支行"},
                                {"bankNumber", QStringLiteral("6222020200%1").arg(112233445 + i)},
                                {"wxnumber", QStringLiteral("wx_%1").arg(i)},
                                {"userparentcode", "13800000001"},
                                {"userparentnickame", "明明"},
                                {"userparentowncode", "QX100001"}});
    }
    const QJsonObject reply{
        {"status", 1}, {"msg", ""}, {"result", QJsonObject{{"chliderMoneySum", 1000 * children}, {"list", list}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray listBody(int type, int rows, qint64 now)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i) {
        const int state = QList<int>{0, 1, 5, 2}.at(i % 4);
        QJsonObject o{{"orderId", 500 + i},
                      {"orderNo", QStringLiteral("TG20261214%1").arg(i, 6, 10, QLatin1Char('0'))},
                      {"state", state},
                      {"type", type},
                      {"money", 5000},
                      {"childerMoneySum", state ? 5000 : 0},
                      {"startTime", "2026-12-14 08:30:00"}};
        if (state)
            o.insert("matchesTime", "2026-12-14 09:30:00");
        if (state == 1)
            o.insert("seconds", now + 3600 + i);
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{"status", 1}, {"msg", ""}, {"result", list}}).toJson(QJsonDocument::Compact);
}
} // namespace

using BenchMeasure::cpuMs;
using BenchMeasure::median;
using BenchMeasure::residentKiB;

int main(int argc, char **argv)
{
    OfflineClient::prepareProcess();
    QApplication app(argc, argv);
    const int children = argc > 1 ? std::atoi(argv[1]) : 50;
    const int loads = argc > 2 ? std::atoi(argv[2]) : 30;
    const int switches = argc > 3 ? std::atoi(argv[3]) : 40;

    OfflineClient client;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Clock::setFixedNow(QDateTime::fromSecsSinceEpoch(now, Qt::UTC));

    // Order detail: reply body to painted screen.
    const QByteArray body = detailBody(children);
    PhoneWindow window;
    window.setGeometry(PhoneWindow::mainScreenBounds());
    auto *detail = VLMAXOrderInfoViewController::detailWithKey(VLMAXOrderInfo::key(7, 0), QStringLiteral("提供详情"));
    window.setRootViewController(new QXNavigationController(detail));
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();
    const long rssBefore = residentKiB();
    QList<double> loadMs;
    for (int i = 0; i < loads; ++i) {
        const double t0 = cpuMs();
        detail->viewModel()->applyDetailReply(QJsonDocument::fromJson(body).object());
        detail->fetchDidSucceed();
        window.repaint();
        QCoreApplication::processEvents();
        loadMs << cpuMs() - t0;
    }
    const long rssAfter = residentKiB();

    // The account tab: each tap shows the other list, fed the reply at hand.
    auto *tab = new VLMAccountViewController;
    window.setRootViewController(new QXNavigationController(tab));
    QCoreApplication::processEvents();
    const QByteArray lists[2] = {listBody(0, 20, now), listBody(1, 20, now)};
    const auto feed = [&](int index) {
        VLMAOfferViewController *list = tab->currentVc();
        list->viewModel()->applyListReply(QJsonDocument::fromJson(lists[index]).object());
        list->fetchDidSucceed();
    };
    feed(0);
    tab->selectView()->button(2)->click();
    feed(1);
    QCoreApplication::processEvents();
    QList<double> switchMs;
    for (int i = 0; i < switches; ++i) {
        const int to = i % 2; // 0: back to the provide list, 1: to the get list
        const double t0 = cpuMs();
        tab->selectView()->button(to + 1)->click();
        feed(to);
        window.repaint();
        QCoreApplication::processEvents();
        switchMs << cpuMs() - t0;
    }

    const double loadMedian = median(loadMs);
    const double switchMedian = median(switchMs);
    std::printf("order detail, %d children (reply %lld bytes)\n", children, static_cast<long long>(body.size()));
    std::printf("detail load (reply body decoded to painted screen), CPU ms: median %.2f, max %.2f  (limit 50)\n",
                loadMedian, *std::max_element(loadMs.begin(), loadMs.end()));
    std::printf("list switch (tap to the new list painted, reply at hand), CPU ms: median %.2f, max %.2f  (limit 16)\n",
                switchMedian, *std::max_element(switchMs.begin(), switchMs.end()));
    std::printf(
        "resident memory: %ld KiB before the detail, %ld KiB with it loaded (+%ld KiB); records %d x %zu bytes\n",
        rssBefore, rssAfter, rssAfter - rssBefore, children, sizeof(VLMAXOrderInfo));
    const bool ok = loadMedian <= 50.0 && switchMedian <= 16.0;
    std::printf("%s\n", ok ? "within the limits" : "OVER A LIMIT");
    return ok ? 0 : 1;
}
