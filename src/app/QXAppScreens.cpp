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

#include "VLMOrderScreens.h"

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
    add(className, [className, title](const QVariantMap &args) {
        // The opener's title and arguments stay visible on the stand-in.
        const QString given = args.value(QStringLiteral("title")).toString();
        auto *screen = new PlaceholderViewController(given.isEmpty() ? title : given, className);
        screen->setArguments(args);
        return screen;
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

    // Help orders: the account tab and order detail.
    VLMOrderScreens::registerScreens();
    for (const char *name : {"VLMAccountViewController", "VLMAXOrderInfoViewController"}) {
        if (!registered().contains(QLatin1String(name)))
            registered() << QLatin1String(name);
    }
    // Opened from order detail until built: the payment page (args "orderChildId",
    // "type" the PaySide, "title"), the complaint form (args "orderInfo" the child
    // record, "orderChildId") and the message list.
    addPlaceholder(QStringLiteral("VLMAPayInfoViewController"), QStringLiteral("打款详情"));
    addPlaceholder(QStringLiteral("VLMAComplaintViewController"), QStringLiteral("投诉"));
    addPlaceholder(QStringLiteral("VLMAMsgViewController"), QStringLiteral("消息"));
}

QStringList QXAppScreens::registeredClassNames()
{
    return registered();
}
