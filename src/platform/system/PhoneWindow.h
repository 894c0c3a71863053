#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

// The one phone-sized window. Its root screen fills it; presented screens,
// alerts and the status overlay are stacked above the root inside it.
class PhoneWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PhoneWindow(QWidget *parent = nullptr);
    ~PhoneWindow() override;

    // The window that was last made key (or the newest window when none was).
    static PhoneWindow *keyWindow();
    // 0,0,375,667 unless a test changed it.
    static QRect mainScreenBounds();
    static void setMainScreenSize(QSize size);

    // Takes ownership; the old root (and whatever it presented) is deleted later.
    // On a visible window the old root disappears and the new one appears.
    void setRootViewController(ViewController *root);
    ViewController *rootViewController() const;

    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // Calls `fn` once, on the event loop's next turn after anything in this window
    // has first been painted (the next turn, when that has happened already):
    // work that the first screen does not need waits here. Dropped when
    // `context` is destroyed first.
    void callAfterFirstPaint(QObject *context, std::function<void()> fn);
    // Whether anything in this window has been painted yet.
    bool hasPainted() const { return m_painted; }

    // Follows presented screens, navigation tops and the selected tab.
    ViewController *topViewController() const;
    // The screen that fills the window now: the last presented one, else the root.
    ViewController *frontViewController() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ViewController;
    void layoutScreens();
    void appearFront(bool animated);

    QPointer<ViewController> m_root;
    bool m_everShown = false;
    bool m_painted = false;
};
