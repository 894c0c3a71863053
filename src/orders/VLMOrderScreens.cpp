/*
 * Registers with ScreenRegistry one factory for each of seven order and account screens, keyed by
 * QXScreen names. Each factory builds a new controller from the argument map it is given. All but
 * the order detail screen finish through ScreenRegistry::titled with the same map, while the
 * detail screen takes its title directly.
 */
#include "VLMOrderScreens.h"

#include "QXScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMAccountViewController.h"
#include "VLMAComplaintViewController.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAXOrderInfo.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMHKnockViewController.h"
#include "VLMHOfferViewController.h"
#include "VLMHReceviceViewController.h"

void VLMOrderScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    // title.
    screens->registerScreen(QXScreen::GrabList, [](const QVariantMap &args) {
        // Each call builds a new controller, so every push gets its own screen.
        return ScreenRegistry::titled(new VLMHKnockViewController, args);
    });
    screens->registerScreen(QXScreen::ProvideForm, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHReceviceViewController, args);
    });
    screens->registerScreen(QXScreen::GetForm, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHOfferViewController, args);
    });
    screens->registerScreen(QXScreen::AccountTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMAccountViewController, args);
    });
    // orderId, type (OrderListType), title.
    screens->registerScreen(QXScreen::OrderDetail, [](const QVariantMap &args) {
        // A missing orderId or type reads as 0, since QVariant::toLongLong gives 0 for an absent
        // value.
        return VLMAXOrderInfoViewController::detailWithKey(
            VLMAXOrderInfo::key(args.value(QXScreenArg::orderId).toLongLong(),
                                args.value(QXScreenArg::type).toLongLong()),
            args.value(QXScreenArg::title).toString());
    });
    // orderChildId, type (PaySide); the title follows the side unless given.
    screens->registerScreen(QXScreen::PaymentPage, [](const QVariantMap &args) {
        auto *page = new VLMAPayInfoViewController;
        page->setOrderChildId(args.value(QXScreenArg::orderChildId).toLongLong());
        page->setType(PaySide(args.value(QXScreenArg::type).toLongLong()));
        page->setTitle(VLMAPayInfoViewController::titleForSide(page->type()));
        return ScreenRegistry::titled(page, args);
    });
    // orderChildId, childState, type (the child's own type, 0 to 3).
    screens->registerScreen(QXScreen::Complaint, [](const QVariantMap &args) {
        auto *form = new VLMAComplaintViewController;
        // The three values go in field order: child id, child state, child type; an absent one
        // becomes 0.
        form->setOrderInfo({args.value(QXScreenArg::orderChildId).toLongLong(),
                            args.value(QXScreenArg::childState).toLongLong(),
                            args.value(QXScreenArg::type).toLongLong()});
        return ScreenRegistry::titled(form, args);
    });
}
