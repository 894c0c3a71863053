#include "QXAppScreens.h"

#include "PlaceholderViewController.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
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

    // Member account (placeholders until built).
    addPlaceholder(QStringLiteral("VLMLoginViewController"), QStringLiteral("登录"));
}

QStringList QXAppScreens::registeredClassNames()
{
    return registered();
}
