#include "SessionEnd.h"

#include "AlertController.h"
#include "Dispatch.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "ScreenNames.h"
#include "TNRemoteNotificatiionManager.h"
#include "ViewController.h"
#include "VLMUserManager.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace {
// The ended session the member is being led back from, once told.
std::optional<QString> &endedSession()
{
    static std::optional<QString> session;
    return session;
}

QPointer<AlertController> &openAlert()
{
    static QPointer<AlertController> alert;
    return alert;
}

// One mark per reply whose alert is still to come, a child of the screen it
// will show over: it goes when the alert is due, or with the screen.
QList<QPointer<QObject>> &dueAlerts()
{
    static QList<QPointer<QObject>> marks;
    marks.removeAll(QPointer<QObject>());
    return marks;
}

bool loginOnTop()
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    return window && TNRemoteNotificatiionManager::screenClassName(window->topViewController()) == ScreenName::Login;
}
} // namespace

QString SessionEnd::currentSession()
{
    return VLMUserManager::defaultUserManager()->token();
}

bool SessionEnd::concerns(const QString &session)
{
    return session == currentSession();
}

bool SessionEnd::isEnding()
{
    return endedSession().has_value() && concerns(*endedSession()) && (isAlertOpen() || !dueAlerts().isEmpty());
}

bool SessionEnd::isAlertOpen()
{
    AlertController *alert = openAlert();
    return alert
           && (AlertController::visibleAlerts().contains(alert) || AlertController::waitingAlerts().contains(alert));
}

bool SessionEnd::mayAlert(const QString &session)
{
    return concerns(session) && !isAlertOpen() && !loginOnTop();
}

void SessionEnd::toldByReply(ViewController *screen, const QString &session, const QString &msg)
{
    if (!concerns(session))
        return;
    endedSession() = session;
    ProgressHUD::dismiss();
    if (!screen)
        return;
    QPointer<ViewController> guard(screen);
    QPointer<QObject> due(new QObject(screen));
    dueAlerts().append(due);
    Dispatch::after(1000, screen, [guard, due, session, msg] {
        delete due.data();
        // Another source may have told it meanwhile, or a login replaced it.
        if (guard && mayAlert(session))
            showAlert(guard, session, msg, QString(), QStringLiteral("reLoginAlert"));
    });
}

void SessionEnd::toldByPush(const QString &session, const QString &text)
{
    if (!concerns(session))
        return;
    endedSession() = session;
    if (mayAlert(session))
        showAlert(nullptr, session, QString(), text, QStringLiteral("forcedLogoutAlert"));
}

void SessionEnd::showAlert(ViewController *over, const QString &session, const QString &title, const QString &message,
                           const QString &name)
{
    AlertController *alert = AlertController::alert(title, message);
    openAlert() = alert;
    alert->setObjectName(name);
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [session] {
        // A session that is no longer stored is not this alert's to end.
        if (!concerns(session))
            return;
        endedSession().reset();
        TNRemoteNotificatiionManager::returnToLogin();
    });
    alert->show(over);
}
