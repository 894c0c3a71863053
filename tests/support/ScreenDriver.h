#pragma once

#include <QColor>
#include <QList>
#include <QString>

class AlertController;
class QLineEdit;
class QWidget;
class ViewController;

// What a member does to a screen and sees on it, for the screen tests.
class ScreenDriver
{
public:
    // Focuses the field, clears it and types the text key by key.
    static void type(QLineEdit *field, const QString &text);
    // Types the text key by key where the focus is; any characters.
    static void keys(QWidget *widget, const QString &text);
    // Whether a progress spinner was shown since ProgressHUD::resetHistory(),
    // i.e. whether a request went out.
    static bool spinnerShown();
    // Whether every request the client sent to the service has its answer,
    // so has reached the service: what a test waits for before it counts the
    // requests the service saw.
    static bool requestsAnswered();
    // Closes every open alert, topmost first.
    static void closeAlerts();
    // Whether the re-login alert titled `msg` comes up on screen within the
    // time, the screens' clock moved on meanwhile (it follows the answer by a
    // second on that clock).
    static bool reLoginAlertComes(const QString &msg, int timeoutMs = 5000);
    // The alerts of an ended session, from a reply or the push channel,
    // shown or waiting their turn.
    static QList<AlertController *> endedSessionAlerts();
    // A failure mask drawn anywhere in `window` (an overlay whose reload
    // button shows): its title, or the overlay's name when it has none;
    // empty when none shows.
    static QString failureMaskShown(QWidget *window);
    // After the answer that ends the session has been asked for: the answer
    // comes, the screens show no failure mask, and a second later (the
    // screens' clock moved on) comes one alert, the re-login alert titled
    // `msg` with "确定" alone, still with no failure mask under it, and no
    // popup since ProgressHUD::resetHistory() passed for an answer. Null,
    // with what went wrong in `fault`, otherwise.
    static AlertController *reLoginAlertAlone(const QString &msg, QString *fault, int timeoutMs = 30000);
    // The alert's "确定": the key window's root becomes a new navigation
    // stack holding a login screen alone, nobody is logged in and no alert of
    // the ended session is left. The login screen, or null with what went
    // wrong in `fault`.
    static ViewController *confirmLeadsToLogin(AlertController *alert, QString *fault);
    // The colour a widget's text is drawn in, as its window shows it: of the
    // pixels where a label or a button draws its text, the one farthest from
    // the commonest under the widget (the background), which is where a
    // stroke covers a whole pixel. Invalid when nothing but the background
    // shows there.
    static QColor drawnTextColour(QWidget *widget);
    // Whether two colours differ by at most `tolerance` in every channel.
    static bool near(const QColor &a, const QColor &b, int tolerance = 8);
    // Whether the client has no request to `path` (relative to the service
    // root, no query) out any more within the time: every answer to it has
    // reached its callbacks.
    static bool answered(const QString &path, int timeoutMs = 5000);
};
