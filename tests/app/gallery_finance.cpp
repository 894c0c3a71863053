// Gallery entries of the finance tab, the bills and the stocks.
#include "Gallery.h"

#include "KRSTLBillDetailViewController.h"
#include "NavigationController.h"
#include "QXMaskView.h"
#include "TableView.h"
#include "VLMFBillViewController.h"
#include "VLMFBillViewModel.h"
#include "VLMFinanceOfferStockViewController.h"
#include "VLMFinanceStockViewController.h"
#include "VLMFinanceStockViewModel.h"
#include "VLMFinanceViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// Returns the top screen of a NavigationController root. It returns null if the root is not a
// NavigationController or the top screen is not of type Screen. The entries below use the result
// without checking it.
template <typename Screen>
Screen *screenOf(ViewController *root)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    return nav ? qobject_cast<Screen *>(nav->topViewController()) : nullptr;
}

// Hides the overlay rather than removing it, so the filled screen shows under no loading layer.
// Does nothing if the screen has no overlay.
void hideMask(QXBasicViewController *screen)
{
    if (QXMaskView *mask = screen->maskView())
        mask->hide();
}

QJsonArray bills()
{
    QJsonArray rows;
    // Eight types are indexed by i, so this array and the loop bound of 8 must stay the same
    // length.
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 9};
    // payStyle and state cycle through 0, 1, 2, and symbol alternates between 0 and 1. The first
    // row's money is 1234567.89 to show a long amount; the others are 300 × (i + 1), so i = 3
    // gives 1200. The day field counts down as 13 − i and is zero-padded to two digits, so i = 7
    // gives "06".
    for (int i = 0; i < 8; ++i)
        rows.append(QJsonObject{{"billId", i + 1},
                                {"type", types[i]},
                                {"payStyle", i % 3},
                                {"symbol", i % 2},
                                {"money", i == 0 ? 1234567.89 : 300.0 * (i + 1)},
                                {"state", i % 3},
                                {"time", QStringLiteral("2026-12-%1 10:20:30").arg(13 - i, 2, 10, QLatin1Char('0'))}});
    return rows;
}
} // namespace

QX_GALLERY_SCREEN(
    "finance-tab", [] { return Gallery::inNavigation(new VLMFinanceViewController); },
    [](ViewController *root) {
        auto *tab = screenOf<VLMFinanceViewController>(root);
        // The reply is applied directly instead of being fetched, and the overlay is hidden
        // afterwards.
        tab->applyReply(
            {{"status", 1},
             {"result",
              QJsonObject{{"obtainSum", 3000},
                          {"provideSum", 15000},
                          {"wallet",
                           QJsonObject{{"balance", 50000}, {"interest", 3000}, {"bonus", 2000.5}, {"ticketCount", 5}}},
                          {"codeSum", 3}}}});
        hideMask(tab);
    });

QX_GALLERY_SCREEN(
    "finance-bills", [] { return Gallery::inNavigation(VLMFBillViewController::initWithBillType(4)); },
    [](ViewController *root) {
        auto *list = screenOf<VLMFBillViewController>(root);
        // The second argument to applyReply repeats the bill type given to initWithBillType.
        // fetchDidSucceed is called after the data is in place.
        list->viewModel()->applyReply({{"status", 1}, {"result", bills()}}, 4);
        list->fetchDidSucceed();
    });

QX_GALLERY_SCREEN(
    "finance-bills-filter", [] { return Gallery::inNavigation(VLMFBillViewController::initWithBillType(1)); },
    [](ViewController *root) {
        auto *list = screenOf<VLMFBillViewController>(root);
        list->viewModel()->applyReply({{"status", 1}, {"result", bills()}}, 1);
        list->fetchDidSucceed();
        // The filter action runs only after the list has data, so it opens over a filled list.
        list->filterBillsAction();
    });

QX_GALLERY_SCREEN(
    "finance-bills-empty", [] { return Gallery::inNavigation(VLMFBillViewController::initWithBillType(2)); },
    [](ViewController *root) {
        auto *list = screenOf<VLMFBillViewController>(root);
        // An empty result array gives the list's empty state.
        list->viewModel()->applyReply({{"status", 1}, {"result", QJsonArray{}}}, 2);
        list->fetchDidSucceed();
    });

QX_GALLERY_SCREEN(
    "finance-bill-detail",
    [] {
        auto *detail = new KRSTLBillDetailViewController;
        // The bill id is set before the screen is wrapped. In the setup step, the reply is
        // applied, then the overlay is hidden, then the table is reloaded.
        detail->setBillId(1);
        return Gallery::inNavigation(detail);
    },
    [](ViewController *root) {
        auto *detail = screenOf<KRSTLBillDetailViewController>(root);
        detail->applyReply({{"status", 1},
                            {"result", QJsonObject{{"billNo", "ZD2026121300000042"},
                                                   {"money", 1234567.89},
                                                   {"payStyle", 1},
                                                   {"type", 0},
                                                   {"symbol", 1},
                                                   {"state", 1},
                                                   {"time", "2026-12-13 10:20:30"}}}});
        hideMask(detail);
        detail->tableView()->reloadData();
    });

QX_GALLERY_SCREEN(
    "finance-coupon-stock", [] { return Gallery::inNavigation(new VLMFinanceStockViewController(0)); },
    [](ViewController *root) {
        auto *stock = screenOf<VLMFinanceStockViewController>(root);
        stock->setTitle(QStringLiteral("提供券"));
        QJsonArray records;
        // There is one record for each type from 0 to 3, with count type + 1. Types 0 and 1 carry
        // a code, a nickname and an ownCode; types 2 and 3 get empty strings for all three.
        for (int type = 0; type < 4; ++type)
            records.append(QJsonObject{{"type", type},
                                       {"count", type + 1},
                                       {"time", "2026-12-13 10:20:30"},
                                       {"code", type < 2 ? "13800000002" : ""},
                                       {"nickName", type < 2 ? QStringLiteral("华仔") : QString()},
                                       {"ownCode", type < 2 ? "QX100002" : ""}});
        stock->viewModel()->applyReply(
            {{"status", 1}, {"result", QJsonObject{{"recordList", records}, {"ticketCount", 5}}}}, 1);
        stock->fetchDidSucceed();
    });

QX_GALLERY_SCREEN(
    "finance-code-stock", [] { return Gallery::inNavigation(new VLMFinanceStockViewController(1)); },
    [](ViewController *root) {
        auto *stock = screenOf<VLMFinanceStockViewController>(root);
        stock->setTitle(QStringLiteral("激活码"));
        QJsonArray codes;
        // There are five codes, whose numbers differ only in the last digit i. The first three
        // have state 0 and the last two have state 1.
        for (int i = 0; i < 5; ++i)
            codes.append(QJsonObject{{"number", QStringLiteral("K7M2Q9XR4TA%1").arg(i)},
                                     {"state", i < 3 ? 0 : 1},
                                     {"createTime", "2026-12-01 09:00:00"},
                                     {"useTime", "2026-12-10 18:30:00"}});
        // count and countSum are given directly; they are not derived from the list above.
        stock->viewModel()->applyReply(
            {{"status", 1}, {"result", QJsonObject{{"codeList", codes}, {"count", 3}, {"countSum", 23}}}}, 1);
        stock->fetchDidSucceed();
    });

// This entry has no setup step, so the screen is pictured as its constructor leaves it.
QX_GALLERY_SCREEN("finance-transfer",
                  [] { return Gallery::inNavigation(new VLMFinanceOfferStockViewController(0, 5)); });
