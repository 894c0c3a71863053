#pragma once

// Registers the home, wallet and team screens with ScreenRegistry, under the
// names of ScreenNames.h; those not built yet as placeholders.
class HomeScreens
{
public:
    static void registerScreens();

    HomeScreens() = delete;
};
