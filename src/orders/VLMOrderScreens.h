#pragma once

// Registers the help orders' screens with ScreenRegistry, under the names of
// QXScreenNames.h; those not built yet as placeholders.
class VLMOrderScreens
{
public:
    static void registerScreens();

    VLMOrderScreens() = delete;
};
