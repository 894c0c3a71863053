#pragma once

// Registers the order screens that others open by name with the
// ScreenRegistry: the account tab and order detail (args "orderId", "type"
// the OrderListType of the order, "title").
class VLMOrderScreens
{
public:
    static void registerScreens();

    VLMOrderScreens() = delete;
};
