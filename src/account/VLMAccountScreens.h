#pragma once

// Registers the member account's screens with ScreenRegistry, under the names
// of QXScreenNames.h; those not built yet as placeholders.
class VLMAccountScreens
{
public:
    static void registerScreens();

    VLMAccountScreens() = delete;
};
