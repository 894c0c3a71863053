#pragma once

// What a screen asks before it loads and shows while it does: whether the
// network can be reached, and the status bar's activity indicator.
class NetworkActivity
{
public:
    // Reachable unless the application delegate knows otherwise (none: reachable).
    static bool isReachable();
    static void setIndicatorVisible(bool visible);

    NetworkActivity() = delete;
};
