#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class ViewController;

// The push router: opens the screen that shows the record a notification
// names, inside a new navigation stack presented by the screen on top, or
// asks that screen to reload when it already shows that record. Holds no
// state between calls.
class TNRemoteNotificatiionManager : public QObject
{
    Q_OBJECT
public:
    // What one notification asks for: the target screen (registry name), its
    // arguments, the key of the record in them (empty: the target shows no
    // single record) and the reload notification of the target's class.
    struct Target
    {
        QString screen;
        QVariantMap args;
        QString recordKey;
        QString reloadNotification;
        bool isValid() const { return !screen.isEmpty(); }
    };

    static TNRemoteNotificatiionManager *defaultRemoteNotificatiionManager();

    // Routes a notification: finds the top screen of the key window and acts
    // by type. A forced logout (9) ends the session and returns to login.
    void handleRemoteNotificationWithTaskId(qint64 taskId, qint64 type);
    // The same for a notification kept over a login (the login screen's and the
    // home tab's replay): a forced logout is never replayed, or the member
    // would be thrown out right after logging in.
    void replayRemoteNotificationWithTaskId(qint64 taskId, qint64 type);

    // The routing table for a top screen (null: nothing is opened or posted).
    void viewDetailMsgUponViewController(ViewController *top, qint64 taskId, qint64 type);
    // The screen on top: a tab shell continues with its selected tab, a
    // navigation stack with its visible screen (a presented one counts).
    static ViewController *findTopViewController(ViewController *controller);
    // The arguments order detail is opened with: the order id and its list type
    // (1 get when the notification's type is 2, else 0 provide).
    static QVariantMap provideDetailViewModelWithTaskId(qint64 taskId, qint64 type);

    // The target of a type, or an invalid one (types 6 to 8, 10 and above, negative, and 9).
    static Target targetFor(qint64 type, qint64 taskId);
    // The registry name of the class a screen is (a placeholder answers the one it stands in for).
    static QString screenClassName(const ViewController *screen);
    // The record a screen shows under `key` (its property of that name, or a placeholder's argument).
    static QVariant shownRecord(const ViewController *screen, const QString &key);
    // Whether a reload the router posted is meant for a screen that shows
    // `record`: it names its record by "taskId", and other screens of the
    // class (covered ones, in other stacks) keep what they show. One that
    // names none is meant for every screen that hears it.
    static bool reloadIsFor(const QVariantMap &userInfo, qint64 record);

    // Ends the session for a forced return to the login screen: the archive is
    // emptied (the phone number under "code" stays, so the login is prefilled),
    // the push alias is cleared, and the key window gets a new login screen.
    static void returnToLogin();

private:
    explicit TNRemoteNotificatiionManager(QObject *parent = nullptr);
};
