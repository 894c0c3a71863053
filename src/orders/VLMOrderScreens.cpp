#include "VLMOrderScreens.h"

#include "QXScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMAXOrderInfo.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMAccountViewController.h"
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
    screens->registerScreen(QXScreen::AccountTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMAccountViewController, args);
    });
    // orderId, type (OrderListType), title.
    screens->registerScreen(QXScreen::OrderDetail, [](const QVariantMap &args) {
        return VLMAXOrderInfoViewController::detailWithKey(
            VLMAXOrderInfo::key(args.value(QXScreenArg::orderId).toLongLong(),
                                args.value(QXScreenArg::type).toLongLong()),
            args.value(QXScreenArg::title).toString());
    });

    // orderChildId, type (PaySide), title.
    screens->registerPlaceholder(QXScreen::PaymentPage, QStringLiteral("打款详情"));
    // orderInfo (the child record), orderChildId, title.
    screens->registerPlaceholder(QXScreen::Complaint, QStringLiteral("投诉"));
}
