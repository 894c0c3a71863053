#pragma once

#include "NavigationController.h"
#include "PhoneApplication.h"

#include <QColor>

// The navigation controller of every stack in the application: one bar look,
// the same back item on every pushed screen (which a screen can take over
// with customBackAction) and a back-swipe only where there is something to go
// back to.
class QXNavigationController : public NavigationController
{
    Q_OBJECT
public:
    explicit QXNavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);

    // The application's theme colour: bars, selected tab titles.
    static QColor themeColor();

    PhoneApplication::StatusBarStyle preferredStatusBarStyle() const { return PhoneApplication::StatusBarStyle::Light; }

    // Every push slides in, whatever `animated` says. Screens after the first
    // get the back item and hide the tab bar.
    void pushViewController(ViewController *vc, bool animated) override;

    // The back item: the visible screen's customBackAction when it has one;
    // otherwise the keyboard closes and the top screen is popped.
    void back();
    void more() {}

    void backItemTapped() override { back(); }
    bool backSwipeShouldBegin() const override;

    // objectName of the back button every pushed screen gets.
    static constexpr const char *kBackButtonName = "navigationBackButton";

private:
    static void initializeAppearance();
};
