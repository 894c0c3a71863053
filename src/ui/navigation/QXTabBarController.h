#pragma once

#include "TabBarController.h"

#include <functional>

// The main shell after login: "首页", "账户", "财务" and "档案", each a
// QXNavigationController around its root screen, made from the ScreenRegistry
// by class name.
class QXTabBarController : public TabBarController
{
    Q_OBJECT
public:
    explicit QXTabBarController(QWidget *parent = nullptr);

    using TabBarController::addChildViewController;
    // The screen's title becomes the tab and navigation title; the images are
    // looked up by name; the screen is wrapped in a new QXNavigationController.
    void addChildViewController(ViewController *vc, const QString &title, const QString &image,
                                const QString &selectedImage);

    struct Tab
    {
        const char *className;
        const char *title;
        const char *image;
        const char *selectedImage;
    };
    static QList<Tab> tabs();

    // The badge of the fourth tab, which each tab root applies at the end of
    // its viewWillAppear: asks for a fresh unread count, then shows the count
    // that "newMsgCount" holds now (1 or more; otherwise no badge).
    static void applyMessageBadge(ViewController *tabRoot);

    // Hook for the unread-count request (TNNewMessageManager::getNewMessageCount),
    // which applyMessageBadge runs first. Empty until the message manager sets it.
    static void setNewMessageCountRequest(std::function<void()> request);

protected:
    void viewDidLoad() override;
};
