#pragma once

#include <functional>
#include <QUrl>

// Opens addresses through the platform. "tel:" addresses start a call where
// the machine has a handler for them; where it has none, the number is shown
// in an alert (with a button that copies it) so the member can dial it on a
// phone. Everything else goes to QDesktopServices. Under the offscreen and
// minimal platforms nothing is launched (openURL answers true) and "tel:"
// always shows the number.
class UrlOpener
{
public:
    // True when the address was handed on or, for "tel:", the number shown.
    static bool openURL(const QUrl &url);

    // Whether this machine has a handler for the scheme ("tel", "https", ...).
    static bool hasHandlerForScheme(const QString &scheme);

    // Test hooks: the last address given to openURL, and a replacement for the
    // system opener (returns whether it opened); an empty function restores it.
    static QUrl lastOpened();
    static void setSystemOpener(std::function<bool(const QUrl &)> opener);
    // Forces the answer of hasHandlerForScheme("tel"): 1 yes, 0 no, -1 ask the system.
    static void setTelephoneHandlerOverride(int available);
};
