#pragma once

class ViewController;

// The one back action of every screen: leaving a screen does what its
// container calls for, and a back tap always does something visible.
//
// How a screen uses it:
//   - A pushed screen needs nothing: the navigation controller's back item pops.
//   - A screen that may be the first of a presented stack, or that takes over
//     its back item, calls BackAction::back(this) in its customBackAction.
//   - A screen that the push router presents (order detail, payment page,
//     message list, bill detail) calls BackAction::backFromNotification(this)
//     in its customBackAction, after stopping what it runs (its timers).
class BackAction
{
public:
    // Pops `screen` when a screen lies under it in its navigation stack;
    // otherwise, when its stack was presented, dismisses that stack. The
    // keyboard closes first.
    static void back(ViewController *screen);

    // A screen opened from a notification carries the user-defaults mark
    // "push" (= "push"). With the mark: the mark becomes the empty text
    // (written at once) and a presented stack holding the screen is dismissed
    // whole; a screen that was pushed, not presented, goes back as back()
    // does. Without the mark: back().
    static void backFromNotification(ViewController *screen);

    // The user-defaults key of the mark and the value that sets it.
    static constexpr const char *kPushKey = "push";

    BackAction() = delete;
};
