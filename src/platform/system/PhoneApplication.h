#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;

// The application object as the phone sees it: badge, status bar style,
// network-activity flag, state (active / inactive / background) and the
// application delegate.
class PhoneApplication : public QObject
{
    Q_OBJECT
public:
    enum class StatusBarStyle {
        Dark,
        Light
    };
    Q_ENUM(StatusBarStyle)
    enum class ApplicationState {
        Active,
        Inactive,
        Background
    };
    Q_ENUM(ApplicationState)

    static PhoneApplication *shared();

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);

    void cancelAllLocalNotifications();
    int localNotificationCancelCount() const { return m_cancelCount; } // test hook

    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style);

    bool networkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);

    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate);

    ApplicationState applicationState() const { return m_state; }
    void setApplicationState(ApplicationState state);

    // Return from the background: willEnterForeground(), then state Active.
    void enterForeground();
    // To the background: state Background, then didEnterBackground().
    void enterBackground();

    // The memory warning: posted on the default notification centre under
    // this name when the system runs short of memory, so that caches let go
    // of what they can load again.
    static QString didReceiveMemoryWarningNotification();
    void didReceiveMemoryWarning();
    // Raises the memory warning when the system's memory runs short (Linux
    // pressure stall information; elsewhere, or where it is closed to the
    // program, no warning ever comes by itself). The program starts it once.
    void startWatchingMemoryPressure();
    bool watchesMemoryPressure() const { return m_pressure != nullptr; }

signals:
    void willEnterForeground();
    void didEnterBackground();
    void applicationIconBadgeNumberChanged(int number);
    void statusBarStyleChanged(PhoneApplication::StatusBarStyle style);
    void networkActivityIndicatorVisibleChanged(bool visible);
    void applicationStateChanged(PhoneApplication::ApplicationState state);

private:
    explicit PhoneApplication(QObject *parent = nullptr);

    int m_badge = 0;
    int m_cancelCount = 0;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Dark;
    bool m_networkActivity = false;
    QPointer<QObject> m_delegate;
    ApplicationState m_state = ApplicationState::Active;
    QSocketNotifier *m_pressure = nullptr;
};
