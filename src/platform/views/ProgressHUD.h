#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

enum class HUDStyle {
    Light,
    Dark,
    Custom
};
enum class HUDKind {
    None,
    Spinner,
    Info,
    Success,
    Error
};

// The process-wide progress and status overlay ("progressHUD", text in
// "hudStatusLabel") centred on the key window. Info, success and error popups
// hide by themselves after about 1.5 to 2 seconds; the spinner stays until
// dismissed. It lets touches through to the screen below. It never covers an
// alert nor is covered by one: while an alert is open the overlay waits, and
// comes up, for its whole time, once the last alert has closed. A status popup
// waiting so is the application's, not its screen's: dismissing leaves it
// waiting (a waiting spinner goes), so it outlives the screen that asked for it.
class ProgressHUD
{
public:
    using Kind = HUDKind;
    using Style = HUDStyle;

    static void show();
    static void showWithStatus(const QString &status);
    static void showInfoWithStatus(const QString &status);
    static void showSuccessWithStatus(const QString &status);
    static void showErrorWithStatus(const QString &status);
    static void dismiss();
    static void dismissWithDelay(int ms);

    // Light: white-ish box, dark text. Dark: RGB 43,43,43 at alpha 0.95, white text.
    static void setDefaultStyle(HUDStyle style);
    static HUDStyle defaultStyle();
    // Custom colours (the style becomes Custom).
    static void setBackgroundColor(const QColor &color);
    static void setForegroundColor(const QColor &color);
    static QColor backgroundColor();
    static QColor foregroundColor();
    // The panel's edge: a grey line around a light panel; none (invalid) around a dark one.
    static QColor edgeColor();

    // Called by the alerts: one is about to show; the last one has closed.
    static void alertWillShow();
    static void alertsDidClose();

    // How long a popup with this text stays (ms).
    static int displayDurationForStatus(const QString &status);

    // Test hooks.
    static QString lastStatus();
    static HUDKind lastKind();
    static bool isVisible();
    // Shown while an alert is open: waiting to come up.
    static bool isWaitingForAlert();
    static QList<QPair<HUDKind, QString>> history();
    static void resetHistory();
    // Milliseconds until the pending auto-hide (-1: none) and firing it at once.
    static int pendingAutoHideMs();
    static void fireAutoHideNow();

private:
    ProgressHUD() = delete;
};
