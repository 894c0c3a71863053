#pragma once

#include <functional>
#include <QDateTime>
#include <QObject>

// The time the application reads. Real by default; tests fix it and move it
// forward. While it is fixed, delayed calls (Dispatch::after) and repeating
// timers (RepeatingTimer) do not run on QTimer but wait for Clock::advance,
// which fires everything that falls due, in due order, with now() set to each
// one's due time while it runs.
class Clock
{
public:
    static QDateTime now();
    static qint64 nowSecs();
    static qint64 nowMSecs();

    // Tests.
    static void setFixedNow(const QDateTime &time);
    static bool isFixed();
    // Moves the fixed time forward by `ms` (fixing it at the current time first
    // when it is real) and fires what falls due on the way.
    static void advance(qint64 ms);
    // Back to real time. Calls still waiting on the fixed clock move to real
    // timers with the time they had left.
    static void reset();

    // Used by Dispatch and RepeatingTimer: runs `fn` when the fixed clock
    // reaches `dueMSecs` (or, after reset(), on a real timer). Not called once
    // `context` is destroyed. Returns an id for cancelScheduled.
    static quint64 scheduleAt(qint64 dueMSecs, QObject *context, std::function<void()> fn);
    static void cancelScheduled(quint64 id);
    static int scheduledCount();
};
