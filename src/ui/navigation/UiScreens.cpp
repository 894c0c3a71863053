/*
 * Fills the shared ScreenRegistry with a factory that wraps each stack root in a
 * QXNavigationController, plus builders for the tab shell and the web page, each taking its
 * arguments from a QVariantMap.
 */
#include "UiScreens.h"

#include "QXNavigationController.h"
#include "ScreenNames.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
#include "VLMXWebViewController.h"

#include <QUrl>

void UiScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    screens->registerNavigationFactory([](ViewController *root) { return new QXNavigationController(root); });

    screens->registerScreen(ScreenName::TabBar, [](const QVariantMap &) { return new QXTabBarController; });
    // url (QUrl or text) or articleId; title.
    screens->registerScreen(ScreenName::WebPage, [](const QVariantMap &args) {
        // When both are given, an articleId wins over url; it is read as a 64-bit number and
        // turned into an address by VLMXWebViewController.
        const QUrl url = args.contains(ScreenArg::articleId)
                             ? VLMXWebViewController::articleURL(args.value(ScreenArg::articleId).toLongLong())
                             : args.value(ScreenArg::url).toUrl();
        auto *screen = new VLMXWebViewController(url);
        screen->setTitle(args.value(ScreenArg::title).toString());
        return screen;
    });
}
