/*
 * Logs the member out, gives the window a new login screen as its root, and records the current
 * build version in the user defaults.
 */
#include "WindowExtension.h"

#include "NavigationController.h"
#include "PhoneWindow.h"
#include "QXConfig.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "VLMAccountManager.h"

QString WindowExtension::buildVersion()
{
    return QXConfig::appVersion();
}

void WindowExtension::switchRootViewController(PhoneWindow *window)
{
    UserDefaults *defaults = UserDefaults::standard();
    const QString key = QString::fromLatin1(kBuildVersionKey);
    const QString stored = defaults->stringForKey(key);
    const QString current = buildVersion();
    // The stored account is cleared even when no window is passed.
    VLMAccountManager::saveAccount(std::nullopt);
    if (window) {
        ScreenRegistry *screens = ScreenRegistry::shared();
        window->setRootViewController(screens->createNavigation(screens->create(ScreenName::Login)));
    }
    // The defaults are written only when the version differs, so an unchanged build causes no
    // write.
    if (current != stored) {
        defaults->setObject(current, key);
        defaults->synchronize();
    }
}
