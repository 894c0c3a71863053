#pragma once

#include <QString>

// Registers every screen class the application has built with the
// ScreenRegistry, and QXNavigationController as the navigation controller of
// every stack the registry makes. Screens not built yet stay placeholders.
class QXAppScreens
{
public:
    static void registerAll();

    // The class names registered by registerAll (for tests and the gallery).
    static QStringList registeredClassNames();
};
