/*
 * Puts a fresh login screen at the window's root after clearing the saved account, and stores the
 * running build version in user defaults when it differs from the stored one.
 */
#include "QXWindowExtension.h"

#include "NavigationController.h"
#include "PhoneWindow.h"
#include "QXConfig.h"
#include "QXScreenNames.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "VLMAccountManager.h"

QString QXWindowExtension::buildVersion()
{
    return QXConfig::appVersion();
}

void QXWindowExtension::switchRootViewController(PhoneWindow *window)
{
    UserDefaults *defaults = UserDefaults::standard();
    const QString key = QString::fromLatin1(kBuildVersionKey);
    const QString stored = defaults->stringForKey(key);
    const QString current = buildVersion();
    // The account is cleared before the login screen is built, so the screen starts with no
    // member.
    VLMAccountManager::saveAccount(std::nullopt);
    if (window) {
        ScreenRegistry *screens = ScreenRegistry::shared();
        window->setRootViewController(screens->createNavigation(screens->create(QXScreen::Login)));
    }
    // Defaults are written and flushed only when the version has changed.
    if (current != stored) {
        defaults->setObject(current, key);
        defaults->synchronize();
    }
}
