#include "PhoneApplication.h"

#include "NotificationCenter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

PhoneApplication *PhoneApplication::shared()
{
    static PhoneApplication *application = new PhoneApplication(QCoreApplication::instance());
    return application;
}

PhoneApplication::PhoneApplication(QObject *parent)
    : QObject(parent)
{
    // Follow the desktop's idea of the program being hidden and shown again.
    // Losing focus (Qt's "inactive") is not leaving the foreground here.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
                if (m_state != ApplicationState::Background)
                    enterBackground();
            } else if (state == Qt::ApplicationActive && m_state == ApplicationState::Background) {
                enterForeground();
            }
        });
    }
}

QString PhoneApplication::didReceiveMemoryWarningNotification()
{
    return QStringLiteral("PhoneApplicationDidReceiveMemoryWarningNotification");
}

void PhoneApplication::didReceiveMemoryWarning()
{
    NotificationCenter::defaultCenter()->post(didReceiveMemoryWarningNotification());
}

void PhoneApplication::startWatchingMemoryPressure()
{
#ifdef Q_OS_LINUX
    if (m_pressure)
        return;
    // A trigger: some task stalled on memory for 150 ms within 2 s. The
    // kernel then reports at most once per window.
    const int fd = ::open("/proc/pressure/memory", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    const QByteArray trigger("some 150000 2000000");
    if (::write(fd, trigger.constData(), size_t(trigger.size()) + 1) < 0) {
        ::close(fd);
        return;
    }
    m_pressure = new QSocketNotifier(fd, QSocketNotifier::Exception, this);
    connect(m_pressure, &QSocketNotifier::activated, this, [this] { didReceiveMemoryWarning(); });
    connect(m_pressure, &QObject::destroyed, [fd] { ::close(fd); });
#endif
}

void PhoneApplication::setApplicationIconBadgeNumber(int number)
{
    number = qMax(0, number);
    if (number == m_badge)
        return;
    m_badge = number;
    emit applicationIconBadgeNumberChanged(number);
}

void PhoneApplication::cancelAllLocalNotifications()
{
    // This program schedules no local notifications; the count lets tests see the call.
    ++m_cancelCount;
}

void PhoneApplication::setStatusBarStyle(StatusBarStyle style)
{
    if (style == m_statusBarStyle)
        return;
    m_statusBarStyle = style;
    emit statusBarStyleChanged(style);
}

void PhoneApplication::setNetworkActivityIndicatorVisible(bool visible)
{
    if (visible == m_networkActivity)
        return;
    m_networkActivity = visible;
    emit networkActivityIndicatorVisibleChanged(visible);
}

void PhoneApplication::setDelegate(QObject *delegate)
{
    m_delegate = delegate;
}

void PhoneApplication::setApplicationState(ApplicationState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit applicationStateChanged(state);
}

void PhoneApplication::enterForeground()
{
    // Like the phone: "will enter foreground" comes before the program is active again.
    if (m_state == ApplicationState::Background)
        setApplicationState(ApplicationState::Inactive);
    emit willEnterForeground();
    setApplicationState(ApplicationState::Active);
}

void PhoneApplication::enterBackground()
{
    setApplicationState(ApplicationState::Background);
    emit didEnterBackground();
}
