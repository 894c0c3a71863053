/*
 * Registers with the screen registry the navigation wrapper and the factories for the tab bar and
 * web page screens, each built from a map of arguments.
 */
#include "QXUIScreens.h"

#include "QXNavigationController.h"
#include "QXScreenNames.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
#include "VLMXWebViewController.h"

#include <QUrl>

void QXUIScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    screens->registerNavigationFactory([](ViewController *root) { return new QXNavigationController(root); });

    screens->registerScreen(QXScreen::TabBar, [](const QVariantMap &) { return new QXTabBarController; });
    // url (QUrl or text) or articleId; title.
    screens->registerScreen(QXScreen::WebPage, [](const QVariantMap &args) {
        // When both are given, articleId wins and url is ignored; with neither, the URL is empty,
        // and a missing title leaves the title empty.
        const QUrl url = args.contains(QXScreenArg::articleId)
                             ? VLMXWebViewController::articleURL(args.value(QXScreenArg::articleId).toLongLong())
                             : args.value(QXScreenArg::url).toUrl();
        auto *screen = new VLMXWebViewController(url);
        screen->setTitle(args.value(QXScreenArg::title).toString());
        return screen;
    });
}
