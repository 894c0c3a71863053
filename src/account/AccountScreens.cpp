#include "AccountScreens.h"

#include "ScreenNames.h"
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

void AccountScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    // enterFrom (LoginEnterFrom); msgType and taskId (the kept notification);
    // phone and pwd (the prefill after a password change).
    screens->registerScreen(ScreenName::Login, [](const QVariantMap &args) {
        auto *screen =
            VLMLoginViewController::initWithLoginVCEnterFrom(args.value(ScreenArg::enterFrom).toULongLong());
        if (args.contains(ScreenArg::msgType))
            screen->setMsgType(args.value(ScreenArg::msgType).toLongLong());
        if (args.contains(ScreenArg::taskId))
            screen->setTaskId(args.value(ScreenArg::taskId).toLongLong());
        if (args.contains(ScreenArg::phone))
            screen->setPhone(args.value(ScreenArg::phone).toString());
        if (args.contains(ScreenArg::pwd))
            screen->setPwd(args.value(ScreenArg::pwd).toString());
        return screen;
    });

    // type (PasswordFormType), title.
    screens->registerScreen(ScreenName::PasswordForm, [](const QVariantMap &args) {
        return VLMPSetPasswordViewController::initWithType(args.value(ScreenArg::type).toLongLong());
    });
    screens->registerScreen(ScreenName::FirstLoginForm,
                            [](const QVariantMap &) { return new VLMAPefectUserInfoViewController; });

    // The message list: pushed by the tabs, presented for a system-message
    // notification.
    screens->registerScreen(ScreenName::MessageList, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMAMsgViewController, args);
    });

    // The archive tab (the fourth tab's root), the profile edit and settings
    // it pushes.
    screens->registerScreen(ScreenName::ArchiveTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMArchiveViewController, args);
    });
    screens->registerScreen(ScreenName::ProfileEdit,
                            [](const QVariantMap &) { return new VLMAEditUserInfoViewController; });
    screens->registerScreen(ScreenName::Settings, [](const QVariantMap &) { return new VLMPSettingViewController; });
    // The service pages that no flow opens yet. shopId; the opener starts the
    // customer-service load (startRequest()).
    screens->registerScreen(ScreenName::CustomerService, [](const QVariantMap &args) {
        return ScreenRegistry::titled(
            VLMAOnlineServiceViewController::initWithShopId(args.value(ScreenArg::shopId).toLongLong()), args);
    });
    screens->registerScreen(ScreenName::AboutMarket, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMPAboutMarketViewController, args);
    });
    screens->registerScreen(ScreenName::MemberRules, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMAVipRuleViewController, args);
    });
}
