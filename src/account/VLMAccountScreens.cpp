#include "VLMAccountScreens.h"

#include "QXScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMAMsgViewController.h"
#include "VLMAOnlineServiceViewController.h"
#include "VLMAPefectUserInfoViewController.h"
#include "VLMAVipRuleViewController.h"
#include "VLMLoginViewController.h"
#include "VLMPAboutMarketViewController.h"
#include "VLMPSetPasswordViewController.h"

// The archive tab, profile edit and settings.
#include "VLMAEditUserInfoViewController.h"
#include "VLMArchiveViewController.h"
#include "VLMPSettingViewController.h"

void VLMAccountScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    // enterFrom (LoginEnterFrom); msgType and taskId (the kept notification);
    // phone and pwd (the prefill after a password change).
    screens->registerScreen(QXScreen::Login, [](const QVariantMap &args) {
        auto *screen =
            VLMLoginViewController::initWithLoginVCEnterFrom(args.value(QXScreenArg::enterFrom).toULongLong());
        if (args.contains(QXScreenArg::msgType))
            screen->setMsgType(args.value(QXScreenArg::msgType).toLongLong());
        if (args.contains(QXScreenArg::taskId))
            screen->setTaskId(args.value(QXScreenArg::taskId).toLongLong());
        if (args.contains(QXScreenArg::phone))
            screen->setPhone(args.value(QXScreenArg::phone).toString());
        if (args.contains(QXScreenArg::pwd))
            screen->setPwd(args.value(QXScreenArg::pwd).toString());
        return screen;
    });

    // type (PasswordFormType), title.
    screens->registerScreen(QXScreen::PasswordForm, [](const QVariantMap &args) {
        return VLMPSetPasswordViewController::initWithType(args.value(QXScreenArg::type).toLongLong());
    });
    screens->registerScreen(QXScreen::FirstLoginForm,
                            [](const QVariantMap &) { return new VLMAPefectUserInfoViewController; });

    // The message list: pushed by the tabs, presented for a system-message
    // notification.
    screens->registerScreen(QXScreen::MessageList, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMAMsgViewController, args);
    });

    // The archive tab (the fourth tab's root), the profile edit and settings
    // it pushes.
    screens->registerScreen(QXScreen::ArchiveTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMArchiveViewController, args);
    });
    screens->registerScreen(QXScreen::ProfileEdit,
                            [](const QVariantMap &) { return new VLMAEditUserInfoViewController; });
    screens->registerScreen(QXScreen::Settings, [](const QVariantMap &) { return new VLMPSettingViewController; });
    // The service pages that no flow opens yet. shopId; the opener starts the
    // customer-service load (startRequest()).
    screens->registerScreen(QXScreen::CustomerService, [](const QVariantMap &args) {
        return ScreenRegistry::titled(
            VLMAOnlineServiceViewController::initWithShopId(args.value(QXScreenArg::shopId).toLongLong()), args);
    });
    screens->registerScreen(QXScreen::AboutMarket, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMPAboutMarketViewController, args);
    });
    screens->registerScreen(QXScreen::MemberRules, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMAVipRuleViewController, args);
    });
}
