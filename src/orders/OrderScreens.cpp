/*
 * Registers order and account screens with the shared registry, each as a factory from a map of
 * arguments to a new controller. The four simple screens just create their controller and hand it
 * to ScreenRegistry::titled with the arguments. The order detail builds a key from order id and
 * list type and comes from detailWithKey; the payment page reads child order id and pay side and
 * sets a title from the side before titled runs; the complaint form gets child id, state and type
 * together.
 */
#include "OrderScreens.h"

#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMAccountViewController.h"
#include "VLMAComplaintViewController.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAXOrderInfo.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMHKnockViewController.h"
#include "VLMHOfferViewController.h"
#include "VLMHReceviceViewController.h"

void OrderScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    // title.
    screens->registerScreen(ScreenName::GrabList, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHKnockViewController, args);
    });
    screens->registerScreen(ScreenName::ProvideForm, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHReceviceViewController, args);
    });
    screens->registerScreen(ScreenName::GetForm, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHOfferViewController, args);
    });
    screens->registerScreen(ScreenName::AccountTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMAccountViewController, args);
    });
    // orderId, type (OrderListType), title.
    screens->registerScreen(ScreenName::OrderDetail, [](const QVariantMap &args) {
        // Missing arguments become 0 and an empty title; this controller comes from detailWithKey
        // and is not passed through titled.
        return VLMAXOrderInfoViewController::detailWithKey(
            VLMAXOrderInfo::key(args.value(ScreenArg::orderId).toLongLong(),
                                args.value(ScreenArg::type).toLongLong()),
            args.value(ScreenArg::title).toString());
    });
    // orderChildId, type (PaySide); the title follows the side unless given.
    screens->registerScreen(ScreenName::PaymentPage, [](const QVariantMap &args) {
        auto *page = new VLMAPayInfoViewController;
        page->setOrderChildId(args.value(ScreenArg::orderChildId).toLongLong());
        // A missing type becomes PaySide(0).
        page->setType(PaySide(args.value(ScreenArg::type).toLongLong()));
        page->setTitle(VLMAPayInfoViewController::titleForSide(page->type()));
        return ScreenRegistry::titled(page, args);
    });
    // orderChildId, childState, type (the child's own type, 0 to 3).
    screens->registerScreen(ScreenName::Complaint, [](const QVariantMap &args) {
        auto *form = new VLMAComplaintViewController;
        // The three values are given in the order child id, child state, type.
        form->setOrderInfo({args.value(ScreenArg::orderChildId).toLongLong(),
                            args.value(ScreenArg::childState).toLongLong(),
                            args.value(ScreenArg::type).toLongLong()});
        return ScreenRegistry::titled(form, args);
    });
}
