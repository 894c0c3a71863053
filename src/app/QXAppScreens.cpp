#include "QXAppScreens.h"

#include "PlaceholderViewController.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
#include "TNNewMessageManager.h"
#include "VLMHomeViewController.h"
#include "VLMXWebViewController.h"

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

    // Home, wallet and team: the home tab; the invitation, sign-in and team
    // screens its grid opens are placeholders until built. args: "title".
    add(QStringLiteral("VLMHomeViewController"), [](const QVariantMap &args) {
        auto *screen = new VLMHomeViewController;
        if (args.contains(QStringLiteral("title")))
            screen->setTitle(args.value(QStringLiteral("title")).toString());
        return screen;
    });
    addPlaceholder(QStringLiteral("VLMHRegistViewController"), QStringLiteral("分享栖蓝"));
    addPlaceholder(QStringLiteral("VLMHSignInViewController"), QStringLiteral("签到"));
    addPlaceholder(QStringLiteral("VLMHTeamViewController"), QStringLiteral("我的团队"));

    // Member account (placeholders until built).
    addPlaceholder(QStringLiteral("VLMLoginViewController"), QStringLiteral("登录"));
}

QStringList QXAppScreens::registeredClassNames()
{
    return registered();
}
