#pragma once

// Registers the base UI layer's screens (the tab shell, the web page) and
// QXNavigationController as the navigation controller of every stack the
// registry makes. Each subsystem has one such function; AppScreens calls
// them all.
class UiScreens
{
public:
    static void registerScreens();

    UiScreens() = delete;
};
