/*
 * Static progress-indicator calls that show nothing and keep no state. The style is always Light
 * and both colours are invalid. The last status is empty with kind None, the history is empty, and
 * isVisible is false.
 */
#include "ProgressHUD.h"

void ProgressHUD::show() {}
void ProgressHUD::showWithStatus(const QString &) {}
void ProgressHUD::showInfoWithStatus(const QString &) {}
void ProgressHUD::showSuccessWithStatus(const QString &) {}
void ProgressHUD::showErrorWithStatus(const QString &) {}
void ProgressHUD::dismiss() {}
void ProgressHUD::dismissWithDelay(int) {}
void ProgressHUD::setDefaultStyle(HUDStyle) {}
HUDStyle ProgressHUD::defaultStyle() { return HUDStyle::Light; }
void ProgressHUD::setBackgroundColor(const QColor &) {}
void ProgressHUD::setForegroundColor(const QColor &) {}
QColor ProgressHUD::backgroundColor() { return {}; }
QColor ProgressHUD::foregroundColor() { return {}; }
// Every status, whatever its length, is given 1500 ms.
int ProgressHUD::displayDurationForStatus(const QString &) { return 1500; }
QString ProgressHUD::lastStatus() { return {}; }
HUDKind ProgressHUD::lastKind() { return HUDKind::None; }
bool ProgressHUD::isVisible() { return false; }
QList<QPair<HUDKind, QString>> ProgressHUD::history() { return {}; }
void ProgressHUD::resetHistory() {}
// Always -1, as nothing is ever scheduled; fireAutoHideNow has nothing to run.
int ProgressHUD::pendingAutoHideMs() { return -1; }
void ProgressHUD::fireAutoHideNow() {}
