/*
 * Keeps one process-wide clock state: an optional fixed time and a queue of scheduled calls. While
 * no fixed time is set, now() reads the system clock and scheduleAt hands calls straight to
 * QTimer. Once the time is fixed, calls wait in the queue until advance() fires them in due order,
 * and reset() moves the remaining ones back to real timers. Ids come from a counter that rises
 * with each scheduleAt call, and that order also breaks ties between entries due at the same time.
 */
#include "Clock.h"

#include <limits>
#include <optional>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace {

struct Scheduled
{
    quint64 id = 0;
    qint64 due = 0;
    QPointer<QObject> context;
    // Tells a destroyed context apart from none given, since the QPointer is null in both cases.
    bool hadContext = false;
    std::function<void()> fn;
};

struct FixedClock
{
    // Set means the time is fixed; empty means real time.
    std::optional<qint64> nowMs;
    std::vector<Scheduled> queue;
    quint64 nextId = 1;
};

FixedClock &clockState()
{
    static FixedClock s;
    return s;
}

// The earliest entry due at or before `limit`; ties go to the one scheduled first.
std::vector<Scheduled>::iterator nextDue(std::vector<Scheduled> &queue, qint64 limit)
{
    auto best = queue.end();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->due > limit)
            continue;
        if (best == queue.end() || it->due < best->due || (it->due == best->due && it->id < best->id))
            best = it;
    }
    return best;
}

} // namespace

QDateTime Clock::now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMSecs());
}

qint64 Clock::nowSecs()
{
    // Integer division truncates, so 1999 ms gives 1 s.
    return nowMSecs() / 1000;
}

qint64 Clock::nowMSecs()
{
    const FixedClock &s = clockState();
    return s.nowMs ? *s.nowMs : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setFixedNow(const QDateTime &time)
{
    clockState().nowMs = time.toMSecsSinceEpoch();
}

bool Clock::isFixed()
{
    return clockState().nowMs.has_value();
}

void Clock::advance(qint64 ms)
{
    FixedClock &s = clockState();
    if (!s.nowMs)
        s.nowMs = QDateTime::currentMSecsSinceEpoch();
    // A negative step counts as zero, so advance never moves the time backward.
    const qint64 target = *s.nowMs + qMax<qint64>(0, ms);
    // Fire one entry at a time: a call may schedule further calls (a repeating
    // timer its next tick) that also fall within this step.
    for (;;) {
        auto it = nextDue(s.queue, target);
        if (it == s.queue.end())
            break;
        // Moved out and erased before the call, so the call can add or cancel entries without
        // leaving a dangling iterator.
        Scheduled entry = std::move(*it);
        s.queue.erase(it);
        // An overdue entry does not pull the clock back. Example: with now at 1000, advance(500)
        // and entries due at 1200 and 1400 fires them with now at 1200, then at 1400, along with
        // anything they schedule up to 1500; now ends at 1500.
        if (entry.due > *s.nowMs)
            s.nowMs = entry.due;
        if (entry.fn && (!entry.hadContext || entry.context))
            entry.fn();
        if (!s.nowMs) // the call reset the clock
            return;
    }
    s.nowMs = target;
}

void Clock::reset()
{
    FixedClock &s = clockState();
    // Remaining delays are measured from the fixed time, not real time: an entry due at 5000 with
    // the fixed time at 3000 gets a 2000 ms timer.
    const qint64 fixedNow = s.nowMs.value_or(QDateTime::currentMSecsSinceEpoch());
    std::vector<Scheduled> waiting = std::move(s.queue);
    s.queue.clear();
    s.nowMs.reset();
    for (Scheduled &entry : waiting) {
        if (entry.hadContext && !entry.context)
            continue;
        // Clamped to the range QTimer takes; overdue entries get 0 ms and run on the next pass of
        // the event loop.
        const int remaining = int(qBound<qint64>(0, entry.due - fixedNow, qint64(std::numeric_limits<int>::max())));
        QObject *receiver = entry.hadContext ? entry.context.data() : QCoreApplication::instance();
        if (receiver)
            QTimer::singleShot(remaining, receiver, std::move(entry.fn));
    }
}

quint64 Clock::scheduleAt(qint64 dueMSecs, QObject *context, std::function<void()> fn)
{
    FixedClock &s = clockState();
    Scheduled entry;
    entry.id = s.nextId++;
    entry.due = dueMSecs;
    entry.context = context;
    entry.hadContext = context != nullptr;
    entry.fn = std::move(fn);
    // In real time nothing is queued, so the returned id matches no queued entry.
    if (!s.nowMs) {
        // Real time: a plain timer.
        const int remaining = int(qBound<qint64>(0, dueMSecs - nowMSecs(), qint64(std::numeric_limits<int>::max())));
        QTimer::singleShot(remaining, context ? context : QCoreApplication::instance(), std::move(entry.fn));
        return entry.id;
    }
    s.queue.push_back(std::move(entry));
    return s.queue.back().id;
}

void Clock::cancelScheduled(quint64 id)
{
    // Only queued entries can be removed; an unknown id does nothing.
    std::erase_if(clockState().queue, [id](const Scheduled &e) { return e.id == id; });
}

int Clock::scheduledCount()
{
    FixedClock &s = clockState();
    // Entries whose context is gone are not counted, though they stay queued until they are fired
    // or reset() runs.
    return int(
        std::count_if(s.queue.begin(), s.queue.end(), [](const Scheduled &e) { return !e.hadContext || e.context; }));
}
