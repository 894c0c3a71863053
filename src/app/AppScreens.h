#pragma once

#include <QStringList>

// Registers every subsystem's screens (each subsystem registers its own: a
// new screen is added there, not here) and the application's navigation
// controller for every stack the registry makes.
class AppScreens
{
public:
    static void registerAll();

    // The class names registered (for tests and the gallery).
    static QStringList registeredClassNames();
};
