// The bill list with 10,000 bills loaded page by page: what appending a page
// costs, what a filter switch costs from its reply to the painted list, and
// how memory grows with the rows held.
//
//   bench_billlist [bills=10000] [switches=30]
//
// Runs offscreen on its own (no service): each page's reply body is built here
// and decoded, as the request client does, then handed to the view model; the
// list reloads and paints. Figures are process CPU time; run pinned to one core
// (taskset -c 2) on a shared machine.
//
// Limits: a page appended at most 5 ms of CPU, a filter switch at most 16 ms.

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
QByteArray page(int first, int count, int filter)
{
    QJsonArray rows;
    for (int i = first; i < first + count; ++i) {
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
    const int bills = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int switches = argc > 2 ? std::atoi(argv[2]) : 30;
    const int pageSize = VLMFBillViewModel::kPageSize;

    OfflineClient client;

    PhoneWindow window;
    window.setGeometry(PhoneWindow::mainScreenBounds());
    auto *screen = VLMFBillViewController::initWithBillType(4);
    window.setRootViewController(new QXNavigationController(screen));
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();
    VLMFBillViewModel *vm = screen->viewModel();

    // Appending: page after page, each decoded, taken, the list reloaded and painted.
    const long rssStart = residentKiB();
    QList<double> appendMs;
    QList<QPair<int, long>> growth;
    for (int p = 0; p * pageSize < bills; ++p) {
        const QByteArray body = page(p * pageSize, pageSize, 4);
        const double t0 = cpuMs();
        vm->applyReply(QJsonDocument::fromJson(body).object(), 4, p + 1);
        screen->tableView()->reloadData();
        window.repaint();
        QCoreApplication::processEvents();
        appendMs << cpuMs() - t0;
        const int held = vm->numberOfRows();
        if (held == bills / 4 || held == bills / 2 || held == bills)
            growth << qMakePair(held, residentKiB() - rssStart);
    }

    // Filter switches: the first page of another filter, from its reply to the painted list.
    QList<double> switchMs;
    for (int i = 0; i < switches; ++i) {
        const int filter = i % 3;
        vm->setType(filter);
        const QByteArray body = page(0, pageSize, filter);
        const double t0 = cpuMs();
        vm->applyReply(QJsonDocument::fromJson(body).object(), filter, 1);
        screen->fetchDidSucceed();
        window.repaint();
        QCoreApplication::processEvents();
        switchMs << cpuMs() - t0;
    }

    const double appendMedian = median(appendMs);
    const double appendMax = *std::max_element(appendMs.begin(), appendMs.end());
    const double switchMedian = median(switchMs);
    const double switchMax = *std::max_element(switchMs.begin(), switchMs.end());
    std::printf("bills: %d in pages of %d\n", bills, pageSize);
    std::printf("append a page (reply decoded to painted list), CPU ms: median %.3f, max %.3f  (limit 5)\n",
                appendMedian, appendMax);
    std::printf("filter switch (reply decoded to painted list), CPU ms: median %.3f, max %.3f  (limit 16)\n",
                switchMedian, switchMax);
    for (const auto &g : growth)
        std::printf("resident memory with %d rows held: +%ld KiB (%.2f KiB a row)\n", g.first, g.second,
                    g.first ? double(g.second) / g.first : 0.0);
    std::printf("record size: %zu bytes\n", sizeof(VLMFBill));
    const bool ok = appendMedian <= 5.0 && switchMedian <= 16.0;
    std::printf("%s\n", ok ? "within the limits" : "OVER A LIMIT");
    return ok ? 0 : 1;
}
