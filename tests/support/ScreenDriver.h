#pragma once

#include <QString>

class QLineEdit;
class QWidget;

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
    // Closes every open alert, topmost first.
    static void closeAlerts();
    // Whether the re-login alert titled `msg` comes up on screen within the
    // time, the screens' clock moved on meanwhile (it follows the answer by a
    // second on that clock).
    static bool reLoginAlertComes(const QString &msg, int timeoutMs = 5000);
    // Whether the client has no request to `path` (relative to the service
    // root, no query) out any more within the time: every answer to it has
    // reached its callbacks.
    static bool answered(const QString &path, int timeoutMs = 5000);
};
