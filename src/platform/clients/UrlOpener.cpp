/*
 * Opens addresses: "tel:" with no handler shows the number in an alert, otherwise a test opener,
 * the headless rule or QDesktopServices decides. Handler lookup reads the desktop's mimeapps.list
 * and mimeinfo.cache files unless a test override or a headless platform answers first.
 */
#include "UrlOpener.h"

#include "AlertController.h"
#include "Pasteboard.h"
#include "ProgressHUD.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Recorded for every call, even one with an address that is then refused.
QUrl g_lastOpened;
std::function<bool(const QUrl &)> g_opener;
// -1 asks the system; 0 and 1 force the answer for "tel" only.
int g_telOverride = -1;

// Under the offscreen and minimal platforms (tests, scripted runs) there is
// no desktop to hand anything to: nothing is launched, and a number is shown.
bool headless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Desktop entries that declare a handler for the scheme, as xdg-open finds
// them: user and system mimeapps.list associations and the mimeinfo caches.
bool desktopDeclaresHandler(const QString &scheme)
{
    // For "TEL" this is "x-scheme-handler/tel"; the scheme is lowered so case does not matter.
    const QString mime = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    QStringList files;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << dir + QStringLiteral("/mimeapps.list");
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        files << dir + QStringLiteral("/applications/mimeapps.list");
        files << dir + QStringLiteral("/applications/mimeinfo.cache");
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Only a line "x-scheme-handler/tel=…" counts; a line with nothing after "=" declares
            // no handler and the search goes on.
            if (!line.startsWith(mime + QLatin1Char('=')))
                continue;
            if (!line.mid(mime.size() + 1).trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

// The number as the member would dial it: "tel:" stripped, percent-escapes undone.
QString numberOf(const QUrl &url)
{
    // Leading slashes and spaces go, escapes are decoded: "tel:/010%2D1234" gives "010-1234".
    QString number = url.path(QUrl::FullyDecoded);
    while (number.startsWith(QLatin1Char('/')))
        number.remove(0, 1);
    return number.trimmed();
}

void showNumber(const QString &number)
{
    AlertController *alert =
        AlertController::alert(QStringLiteral("此设备不能拨打电话"), QStringLiteral("请用手机拨打：%1").arg(number));
    alert->addAction(QStringLiteral("复制号码"), AlertActionStyle::Default, [number] {
        Pasteboard::setString(number);
        ProgressHUD::showInfoWithStatus(QStringLiteral("号码已复制"));
    });
    alert->addAction(QStringLiteral("知道了"), AlertActionStyle::Cancel);
    alert->show();
}

} // namespace

bool UrlOpener::openURL(const QUrl &url)
{
    g_lastOpened = url;
    if (!url.isValid() || url.isEmpty())
        return false;
    // The "tel:" check comes before the test opener, so a test opener never sees a "tel:" address
    // that has no handler.
    if (url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) == 0
        && !hasHandlerForScheme(QStringLiteral("tel"))) {
        const QString number = numberOf(url);
        // "tel:" with no number shows nothing and reports failure.
        if (number.isEmpty())
            return false;
        showNumber(number);
        return true;
    }
    // A test opener replaces both the headless rule and QDesktopServices.
    if (g_opener)
        return g_opener(url);
    if (headless())
        return true;
    return QDesktopServices::openUrl(url);
}

bool UrlOpener::hasHandlerForScheme(const QString &scheme)
{
    // Without an override, a headless run answers no, so "tel:" there always shows the number.
    if (scheme.compare(QLatin1String("tel"), Qt::CaseInsensitive) == 0 && g_telOverride >= 0)
        return g_telOverride == 1;
    if (headless())
        return false;
    return desktopDeclaresHandler(scheme);
}

QUrl UrlOpener::lastOpened()
{
    return g_lastOpened;
}

void UrlOpener::setSystemOpener(std::function<bool(const QUrl &)> opener)
{
    g_opener = std::move(opener);
}

void UrlOpener::setTelephoneHandlerOverride(int available)
{
    g_telOverride = available;
}
