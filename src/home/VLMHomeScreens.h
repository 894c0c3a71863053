#pragma once

// Registers the home, wallet and team screens with ScreenRegistry, under the
// names of QXScreenNames.h; those not built yet as placeholders.
class VLMHomeScreens
{
public:
    static void registerScreens();

    VLMHomeScreens() = delete;
};
