#include "QXAppScreens.h"

#include "PlaceholderViewController.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
#include "TNNewMessageManager.h"
#include "VLMHomeViewController.h"
#include "VLMXWebViewController.h"

#include "VLMHKnockViewController.h"
#include "VLMHOfferViewController.h"
#include "VLMHReceviceViewController.h"
#include "VLMLoginViewController.h"

#include "VLMAPefectUserInfoViewController.h"
#include "VLMPSetPasswordViewController.h"

#include <QStringList>
#include <QUrl>

namespace {
QStringList &registered()
{
    static QStringList names;
    return names;
}

void add(const QString &className, ScreenRegistry::Factory factory)
{
    ScreenRegistry::shared()->registerScreen(className, std::move(factory));
    if (!registered().contains(className))
        registered() << className;
}

// Until its screen is built a class shows this title.
void addPlaceholder(const QString &className, const QString &title)
{
    add(className, [className, title](const QVariantMap &) {
        return new PlaceholderViewController(title, className);
    });
}
} // namespace

void QXAppScreens::registerAll()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    screens->registerNavigationFactory([](ViewController *root) { return new QXNavigationController(root); });

    // The tab roots refresh the unread count when they appear.
    QXTabBarController::setNewMessageCountRequest([] { TNNewMessageManager::getNewMessageCount(); });

    // Base UI layer.
    add(QStringLiteral("QXTabBarController"), [](const QVariantMap &) { return new QXTabBarController; });
    // args: "url" (QUrl or text) or "articleId"; "title".
    add(QStringLiteral("VLMXWebViewController"), [](const QVariantMap &args) {
        const QUrl url = args.contains(QStringLiteral("articleId"))
                             ? VLMXWebViewController::articleURL(args.value(QStringLiteral("articleId")).toLongLong())
                             : args.value(QStringLiteral("url")).toUrl();
        auto *screen = new VLMXWebViewController(url);
        screen->setTitle(args.value(QStringLiteral("title")).toString());
        return screen;
    });

    // Member account.
    // args: "enterFrom" (LoginEnterFrom), "msgType" and "taskId" (the kept
    // notification), "phone" and "pwd" (the prefill after a password change).
    add(QStringLiteral("VLMLoginViewController"), [](const QVariantMap &args) {
        auto *screen = VLMLoginViewController::initWithLoginVCEnterFrom(
            args.value(QStringLiteral("enterFrom")).toULongLong());
        if (args.contains(QStringLiteral("msgType")))
            screen->setMsgType(args.value(QStringLiteral("msgType")).toLongLong());
        if (args.contains(QStringLiteral("taskId")))
            screen->setTaskId(args.value(QStringLiteral("taskId")).toLongLong());
        if (args.contains(QStringLiteral("phone")))
            screen->setPhone(args.value(QStringLiteral("phone")).toString());
        if (args.contains(QStringLiteral("pwd")))
            screen->setPwd(args.value(QStringLiteral("pwd")).toString());
        return screen;
    });

    // Help orders: the grab area and the two money forms. args: "title".
    const auto titled = [](ViewController *screen, const QVariantMap &args) {
        if (args.contains(QStringLiteral("title")))
            screen->setTitle(args.value(QStringLiteral("title")).toString());
        return screen;
    };
    add(QStringLiteral("VLMHKnockViewController"),
        [titled](const QVariantMap &args) { return titled(new VLMHKnockViewController, args); });
    add(QStringLiteral("VLMHReceviceViewController"),
        [titled](const QVariantMap &args) { return titled(new VLMHReceviceViewController, args); });
    add(QStringLiteral("VLMHOfferViewController"),
        [titled](const QVariantMap &args) { return titled(new VLMHOfferViewController, args); });

    // Home, wallet and team: the home tab; the invitation, sign-in and team
    // screens its grid opens are placeholders until built. args: "title".
    add(QStringLiteral("VLMHomeViewController"),
        [titled](const QVariantMap &args) { return titled(new VLMHomeViewController, args); });
    addPlaceholder(QStringLiteral("VLMHRegistViewController"), QStringLiteral("分享栖蓝"));
    addPlaceholder(QStringLiteral("VLMHSignInViewController"), QStringLiteral("签到"));
    addPlaceholder(QStringLiteral("VLMHTeamViewController"), QStringLiteral("我的团队"));

    // The password form (args: "type", a PasswordFormType) and the first-login form.
    add(QStringLiteral("VLMPSetPasswordViewController"), [](const QVariantMap &args) {
        return VLMPSetPasswordViewController::initWithType(args.value(QStringLiteral("type")).toLongLong());
    });
    add(QStringLiteral("VLMAPefectUserInfoViewController"),
        [](const QVariantMap &) { return new VLMAPefectUserInfoViewController; });
}

QStringList QXAppScreens::registeredClassNames()
{
    return registered();
}
