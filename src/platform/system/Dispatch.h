#pragma once

#include <functional>
#include <QObject>

// Calls on the main thread later. `context` may be null; once it is
// destroyed the call is dropped.
class Dispatch
{
public:
    // After `ms` milliseconds: a QTimer, or, while the Clock is fixed, when
    // Clock::advance reaches the due time.
    static void after(int ms, QObject *context, std::function<void()> fn);
    // On the next turn of the event loop, whatever the clock.
    static void async(QObject *context, std::function<void()> fn);
};
