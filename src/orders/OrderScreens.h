#pragma once

// Registers the help orders' screens with ScreenRegistry, under the names of
// ScreenNames.h; those not built yet as placeholders.
class OrderScreens
{
public:
    static void registerScreens();

    OrderScreens() = delete;
};
