/*
 * Registers with the shared ScreenRegistry one factory per screen name for the home, invitation,
 * sign-in, team and finance screens. Each factory receives the argument map of the request, builds
 * a new controller from the entries it needs, and passes the controller and the same map to
 * ScreenRegistry::titled. Numeric arguments are read with toLongLong, so an absent or non-numeric
 * entry becomes 0 unless a default is given.
 */
#include "HomeScreens.h"

#include "KRSTLBillDetailViewController.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMFBillViewController.h"
#include "VLMFinanceOfferStockViewController.h"
#include "VLMFinanceStockViewController.h"
#include "VLMFinanceViewController.h"
#include "VLMHomeViewController.h"
#include "VLMHRegistViewController.h"
#include "VLMHSignInViewController.h"
#include "VLMHTeamViewController.h"

void HomeScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    // title.
    screens->registerScreen(ScreenName::HomeTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHomeViewController, args);
    });

    // Sign-in, the team and the invitation: title.
    screens->registerScreen(ScreenName::Invite, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHRegistViewController, args);
    });
    screens->registerScreen(ScreenName::SignIn, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHSignInViewController, args);
    });
    screens->registerScreen(ScreenName::Team, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHTeamViewController, args);
    });
    // Finance: the tab, the bills and bill detail, both stocks and the transfer.
    screens->registerScreen(ScreenName::FinanceTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMFinanceViewController, args);
    });
    // type (BillFilter, all when absent).
    screens->registerScreen(ScreenName::BillList, [](const QVariantMap &args) {
        // When the map has no type key, the default 4 is passed.
        return ScreenRegistry::titled(
            VLMFBillViewController::initWithBillType(args.value(ScreenArg::type, 4).toLongLong()), args);
    });
    // billId, title.
    screens->registerScreen(ScreenName::BillDetail, [](const QVariantMap &args) {
        auto *screen = new KRSTLBillDetailViewController;
        // The id is set before the screen is passed to titled; a missing billId gives 0.
        screen->setBillId(args.value(ScreenArg::billId).toLongLong());
        return ScreenRegistry::titled(screen, args);
    });
    // type (StockType), title.
    screens->registerScreen(ScreenName::Stock, [](const QVariantMap &args) {
        // This has no default, so a missing type gives 0.
        return ScreenRegistry::titled(new VLMFinanceStockViewController(args.value(ScreenArg::type).toLongLong()),
                                      args);
    });
    // type (StockType), allCount (the stock held).
    screens->registerScreen(ScreenName::StockTransfer, [](const QVariantMap &args) {
        // A missing type or allCount each gives 0.
        return ScreenRegistry::titled(
            new VLMFinanceOfferStockViewController(args.value(ScreenArg::type).toLongLong(),
                                                   args.value(ScreenArg::allCount).toLongLong()),
            args);
    });
}
