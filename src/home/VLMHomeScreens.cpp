/*
 * Maps each home, finance and team screen name to a factory that builds its controller from an
 * argument map. Every factory passes its new controller through ScreenRegistry::titled together
 * with the same map. Screens that need data read it from the map: a bill filter, a bill id, a
 * stock type and a held count.
 */
#include "VLMHomeScreens.h"

#include "KRSTLBillDetailViewController.h"
#include "QXScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMFBillViewController.h"
#include "VLMFinanceOfferStockViewController.h"
#include "VLMFinanceStockViewController.h"
#include "VLMFinanceViewController.h"
#include "VLMHomeViewController.h"
#include "VLMHRegistViewController.h"
#include "VLMHSignInViewController.h"
#include "VLMHTeamViewController.h"

void VLMHomeScreens::registerScreens()
{
    // The factories run later, once per opened screen, so each call builds a new controller.
    ScreenRegistry *screens = ScreenRegistry::shared();
    // title.
    screens->registerScreen(QXScreen::HomeTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHomeViewController, args);
    });

    // Sign-in, the team and the invitation: title.
    screens->registerScreen(QXScreen::Invite, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHRegistViewController, args);
    });
    screens->registerScreen(QXScreen::SignIn, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHSignInViewController, args);
    });
    screens->registerScreen(QXScreen::Team, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHTeamViewController, args);
    });
    // Finance: the tab, the bills and bill detail, both stocks and the transfer.
    screens->registerScreen(QXScreen::FinanceTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMFinanceViewController, args);
    });
    // type (BillFilter, all when absent).
    screens->registerScreen(QXScreen::BillList, [](const QVariantMap &args) {
        // The bill list falls back to filter 4 when no type is given.
        return ScreenRegistry::titled(
            VLMFBillViewController::initWithBillType(args.value(QXScreenArg::type, 4).toLongLong()), args);
    });
    // billId, title.
    screens->registerScreen(QXScreen::BillDetail, [](const QVariantMap &args) {
        auto *screen = new KRSTLBillDetailViewController;
        // A missing billId converts to 0, because toLongLong of an invalid QVariant yields 0.
        screen->setBillId(args.value(QXScreenArg::billId).toLongLong());
        return ScreenRegistry::titled(screen, args);
    });
    // type (StockType), title.
    screens->registerScreen(QXScreen::Stock, [](const QVariantMap &args) {
        // A missing type likewise becomes 0, which the stock model treats like any type other than
        // 1.
        return ScreenRegistry::titled(new VLMFinanceStockViewController(args.value(QXScreenArg::type).toLongLong()),
                                      args);
    });
    // type (StockType), allCount (the stock held).
    screens->registerScreen(QXScreen::StockTransfer, [](const QVariantMap &args) {
        // Both numbers are converted the same way, so a missing value becomes 0.
        return ScreenRegistry::titled(
            new VLMFinanceOfferStockViewController(args.value(QXScreenArg::type).toLongLong(),
                                                   args.value(QXScreenArg::allCount).toLongLong()),
            args);
    });
}
