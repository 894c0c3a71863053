#pragma once

#include <QString>

class PhoneWindow;

// Window conveniences.
class WindowExtension
{
public:
    // The user-defaults key of the build version last seen.
    static constexpr char kBuildVersionKey[] = "CFBundleVersion";

    // Logs the member out and makes a new login screen (in a navigation
    // controller) the window's root; a build version not seen before is
    // stored and written out at once.
    static void switchRootViewController(PhoneWindow *window);
    // The application's build version.
    static QString buildVersion();

    WindowExtension() = delete;
};
