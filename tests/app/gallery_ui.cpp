// Gallery entries of the base UI layer: navigation and tab shell.
#include "Gallery.h"

#include "AlertController.h"
#include "NavigationController.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXNavgationBar.h"
#include "QXTabBarController.h"
#include "Theme.h"
#include "WebPageView.h"
#include "ScreenRegistry.h"
#include "TabBarController.h"
#include "UserDefaults.h"
#include "VLMXWebViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QLabel>

namespace {
void selectTab(ViewController *root, int index)
{
    if (auto *shell = qobject_cast<TabBarController *>(root))
        shell->setSelectedIndex(index);
}

// What the tab roots do at the end of their viewWillAppear, with 7 unread.
void showUnreadBadge(ViewController *root)
{
    auto *shell = qobject_cast<TabBarController *>(root);
    if (!shell)
        return;
    UserDefaults::standard()->setObject(7, QStringLiteral("newMsgCount"));
    auto *nav = qobject_cast<NavigationController *>(shell->selectedViewController());
    QXTabBarController::applyMessageBadge(nav->viewControllers().first());
}
} // namespace

QX_GALLERY_SCREEN("ui-login-stack", [] {
    return ScreenRegistry::shared()->createNavigation(ScreenRegistry::shared()->create("VLMLoginViewController"));
});

QX_GALLERY_SCREEN(
    "ui-tab-shell-home", [] { return new QXTabBarController; }, showUnreadBadge);

QX_GALLERY_SCREEN(
    "ui-tab-shell-archive", [] { return new QXTabBarController; },
    [](ViewController *root) {
        selectTab(root, 3);
        showUnreadBadge(root);
    });

QX_GALLERY_SCREEN(
    "ui-pushed-screen-back-item", [] { return new QXTabBarController; },
    [](ViewController *root) {
        auto *shell = qobject_cast<TabBarController *>(root);
        auto *nav = qobject_cast<NavigationController *>(shell->selectedViewController());
        nav->pushViewController(new PlaceholderViewController(QStringLiteral("提供详情")), false);
    });

QX_GALLERY_SCREEN("ui-spare-navgation-bar", [] {
    auto *screen = new ViewController;
    auto *bar = QXNavgationBar::initWithTitle(QStringLiteral("标题"));
    bar->setBarTintColor(QColor(177, 51, 200));
    bar->setTintColor(Qt::white);
    bar->setParent(screen);
    return screen;
});

// A refused login's dark popup over the login form: the form's texts do not
// show through it.
QX_GALLERY_SCREEN(
    "ui-popup-dark-error",
    [] {
        return ScreenRegistry::shared()->createNavigation(ScreenRegistry::shared()->create("VLMLoginViewController"));
    },
    [](ViewController *) {
        ProgressHUD::setDefaultStyle(HUDStyle::Custom);
        ProgressHUD::setBackgroundColor(Theme::darkPanel());
        ProgressHUD::setForegroundColor(Qt::white);
        ProgressHUD::showErrorWithStatus(QStringLiteral("密码错误，还可以再试4次"));
    });

// The light info popup over the login form: opaque, so the button and the
// link beneath do not show through it.
QX_GALLERY_SCREEN(
    "ui-popup-light-info",
    [] {
        return ScreenRegistry::shared()->createNavigation(ScreenRegistry::shared()->create("VLMLoginViewController"));
    },
    [](ViewController *) { ProgressHUD::showInfoWithStatus(QStringLiteral("密码长度必须为6-16位")); });

// A status popup asked for while the message alert is open waits behind it:
// only the alert shows.
QX_GALLERY_SCREEN(
    "ui-popup-waits-for-alert", [] { return new QXTabBarController; },
    [](ViewController *root) {
        AlertController *alert = AlertController::alert(QStringLiteral("新消息"),
                                                        QStringLiteral("对方已向您打款4000元并上传了凭证，请核实后确认收款。"));
        alert->addAction(QStringLiteral("忽略"), AlertActionStyle::Cancel);
        alert->addAction(QStringLiteral("阅读"), AlertActionStyle::Default);
        alert->show(root);
        ProgressHUD::showSuccessWithStatus(QStringLiteral("提供成功"));
    });

// Once the alert is answered, the popup comes up.
QX_GALLERY_SCREEN(
    "ui-popup-after-alert", [] { return new QXTabBarController; },
    [](ViewController *root) {
        AlertController *alert = AlertController::alert(QStringLiteral("新消息"), QStringLiteral("您的获取订单已匹配"));
        alert->addAction(QStringLiteral("忽略"), AlertActionStyle::Cancel);
        alert->show(root);
        ProgressHUD::showSuccessWithStatus(QStringLiteral("提供成功"));
        alert->triggerAction(QStringLiteral("忽略"));
    });

// The home tab's first load ends (and clears the overlay) before the alerts come.
namespace {
void letTheHomeTabLoad()
{
    QDeadlineTimer loaded(600);
    while (!loaded.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The member's own two "新消息" alerts of a withdrawal, then the get form's
// popup: the situation the three pictures below follow step by step.
void twoMessagesThenThePopup(ViewController *root, bool canRead)
{
    letTheHomeTabLoad();
    for (const QString &text : {QStringLiteral("您获取帮助的本金1000元已从余额中扣除，待订单完成。"),
                                QStringLiteral("您获取帮助的利息200元已从余额中扣除，待订单完成。")}) {
        AlertController *alert = AlertController::alert(QStringLiteral("新消息"), text);
        alert->addAction(QStringLiteral("忽略"), AlertActionStyle::Cancel);
        if (canRead)
            alert->addAction(QStringLiteral("阅读"), AlertActionStyle::Default);
        alert->show(root);
    }
    ProgressHUD::showInfoWithStatus(QStringLiteral("获取成功"));
}
} // namespace

// Two messages at once: one alert is drawn, the other waits its turn.
QX_GALLERY_SCREEN(
    "ui-alerts-one-at-a-time", [] { return new QXTabBarController; },
    [](ViewController *root) { twoMessagesThenThePopup(root, true); });

// The first closed: the second comes up, the popup still waits.
QX_GALLERY_SCREEN(
    "ui-alerts-next-after-first", [] { return new QXTabBarController; },
    [](ViewController *root) {
        twoMessagesThenThePopup(root, true);
        AlertController::current()->triggerAction(QStringLiteral("忽略"));
    });

// Both closed: the popup of the form that has closed meanwhile comes up.
QX_GALLERY_SCREEN(
    "ui-popup-after-alerts", [] { return new QXTabBarController; },
    [](ViewController *root) {
        twoMessagesThenThePopup(root, false);
        ProgressHUD::dismiss(); // the form goes
        while (AlertController *alert = AlertController::current())
            alert->triggerAction(QStringLiteral("忽略"));
    });

// The web page screen with a page of its own (no service needed).
QX_GALLERY_SCREEN(
    "ui-web-page",
    [] {
        auto *page = new VLMXWebViewController(
            QUrl(QStringLiteral("data:text/html;charset=utf-8,<body style='font-family:sans-serif;padding:12px'>"
                                "<h2>关于我们</h2><p>互助平台文章页面示例。</p></body>")));
        page->setTitle(QStringLiteral("关于我们"));
        return Gallery::inNavigation(page);
    },
    [](ViewController *root) {
        auto *nav = qobject_cast<NavigationController *>(root);
        auto *page = qobject_cast<VLMXWebViewController *>(nav ? nav->topViewController() : nullptr);
        if (!page || !page->webView())
            return;
        bool loaded = false;
        auto previous = page->webView()->onLoadFinished;
        page->webView()->onLoadFinished = [&loaded, previous](bool ok) {
            loaded = true;
            if (previous)
                previous(ok);
        };
        QDeadlineTimer deadline(20000);
        while (!loaded && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        page->webView()->onLoadFinished = previous;
        // The engine paints a moment after the load ends.
        QDeadlineTimer settle(300);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    });
