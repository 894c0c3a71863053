#include "VLMOrderScreens.h"

#include "QXScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMAComplaintViewController.h"
#include "VLMAPayInfoViewController.h"
#include "VLMHKnockViewController.h"
#include "VLMHOfferViewController.h"
#include "VLMHReceviceViewController.h"

void VLMOrderScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    // title.
    screens->registerScreen(QXScreen::GrabList, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHKnockViewController, args);
    });
    screens->registerScreen(QXScreen::ProvideForm, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHReceviceViewController, args);
    });
    screens->registerScreen(QXScreen::GetForm, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHOfferViewController, args);
    });

    screens->registerPlaceholder(QXScreen::AccountTab, QStringLiteral("账户"));
    // orderId, type (OrderListType), title.
    screens->registerPlaceholder(QXScreen::OrderDetail, QStringLiteral("订单详情"));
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
        form->setOrderInfo({args.value(QXScreenArg::orderChildId).toLongLong(),
                            args.value(QXScreenArg::childState).toLongLong(),
                            args.value(QXScreenArg::type).toLongLong()});
        return ScreenRegistry::titled(form, args);
    });
}
