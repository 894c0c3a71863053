#include "VLMOrderScreens.h"

#include "QXScreenNames.h"
#include "ScreenRegistry.h"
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
    // orderChildId, type (PaySide), title.
    screens->registerPlaceholder(QXScreen::PaymentPage, QStringLiteral("打款详情"));
    screens->registerPlaceholder(QXScreen::Complaint, QStringLiteral("投诉"));
}
