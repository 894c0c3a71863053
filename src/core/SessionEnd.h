#pragma once

#include <QString>

class ViewController;

// The one place that decides "the service has ended the member's session,
// lead back to login", whoever tells it first: a reply's negative status (an
// action or a screen's load), a forced-logout notification, or the push
// channel's bind refused for the session it carried.
//
// A session is named by its token, read when the news was asked for (a
// request remembers the token it was sent with). News of a session that is no
// longer the stored one changes nothing: a login since then holds a session
// of its own. One ended session gets one alert, and none once the login
// screen is on top of the key window (the member already is where it leads).
// The alert's "确定" ends the session and makes the key window's root a new
// navigation stack with a new login screen (the forced return's one way,
// TNRemoteNotificatiionManager::returnToLogin).
class SessionEnd
{
public:
    // The session requests are sent with now: the stored token (empty when
    // nobody is logged in).
    static QString currentSession();
    // Whether news about `session` still concerns the member.
    static bool concerns(const QString &session);
    // Whether the stored session has been told ended and the member is being
    // led back (its alert is up, or still to come a second after a reply): a
    // screen's failed load then shows no failure of its own.
    static bool isEnding();

    // A reply told it: the status overlay goes at once, and a second later
    // (on `screen`'s clock, while it lives) the alert titled `msg` shows over
    // it. Nothing for a session no longer stored.
    static void toldByReply(ViewController *screen, const QString &session, const QString &msg);
    // A notification or the push channel told it (the program active): the
    // forced-logout alert with `text` shows at once.
    static void toldByPush(const QString &session, const QString &text);

    // Whether an ended-session alert is up or waiting for its turn.
    static bool isAlertOpen();

private:
    // Whether the alert may show now for `session`.
    static bool mayAlert(const QString &session);
    static void showAlert(ViewController *over, const QString &session, const QString &title, const QString &message,
                          const QString &name);
};
