#pragma once

// Registers the member account's screens with ScreenRegistry, under the names
// of ScreenNames.h; those not built yet as placeholders.
class AccountScreens
{
public:
    static void registerScreens();

    AccountScreens() = delete;
};
