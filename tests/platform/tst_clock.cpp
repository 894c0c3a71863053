/*
 * Checks the fixed clock that the app tests rely on: with Clock pinned, time moves only through
 * Clock::advance, and Dispatch::after calls and RepeatingTimer ticks due within an advance run in
 * due order with the clock set to each one's due time. A call whose context object is deleted, or
 * a timer deleted or stopped, does not fire again. After Clock::reset, waiting work moves to real
 * timers and the event loop runs it.
 */
#include <QtTest>

#include "Clock.h"
#include "Dispatch.h"
#include "RepeatingTimer.h"

// Tests drive time with a fixed clock; these cases check that delayed calls
// and timers then fire in due order, with the clock at their due time, and
// not at all once their context is gone.
class tst_Clock : public QObject
{
    Q_OBJECT

private slots:
    // Each case starts from a fixed instant; cleanup returns Clock to real time so later cases see
    // no pinned time.
    void init() { Clock::setFixedNow(QDateTime(QDate(2026, 1, 1), QTime(12, 0))); }
    void cleanup() { Clock::reset(); }

    void fixedTimeOnlyMovesWhenAdvanced()
    {
        const qint64 start = Clock::nowMSecs();
        QCOMPARE(Clock::nowSecs(), start / 1000);
        QCOMPARE(Clock::now(), QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        Clock::advance(1500);
        QCOMPARE(Clock::nowMSecs(), start + 1500);
    }

    void delayedCallsFireInDueOrderAtTheirTime()
    {
        const qint64 start = Clock::nowMSecs();
        QList<QPair<QString, qint64>> fired;
        QObject context;
        auto note = [&](const QString &name) {
            return [&fired, name] { fired << qMakePair(name, Clock::nowMSecs()); };
        };
        // Scheduled out of order; each entry records the name with the clock at the moment it ran.
        Dispatch::after(300, &context, note("c"));
        Dispatch::after(100, &context, note("a"));
        Dispatch::after(200, &context, note("b1"));
        Dispatch::after(200, &context, note("b2")); // same due time: order of scheduling

        Clock::advance(99);
        QVERIFY(fired.isEmpty());
        Clock::advance(150); // now +249: a, b1, b2
        QCOMPARE(fired.size(), 3);
        QCOMPARE(fired[0], qMakePair(QStringLiteral("a"), start + 100));
        QCOMPARE(fired[1], qMakePair(QStringLiteral("b1"), start + 200));
        QCOMPARE(fired[2], qMakePair(QStringLiteral("b2"), start + 200));
        QCOMPARE(Clock::nowMSecs(), start + 249);
        Clock::advance(1000);
        QCOMPARE(fired.size(), 4);
        QCOMPARE(fired[3], qMakePair(QStringLiteral("c"), start + 300));
        // Once all four have fired nothing is left in the clock's queue.
        QCOMPARE(Clock::scheduledCount(), 0);
    }

    void callScheduledDuringAdvanceFiresInTheSameStepWhenDue()
    {
        QStringList fired;
        // The outer call at +100 schedules inner for +150 and late for +5100. Inner falls inside
        // the same 1000 ms advance, so it runs after middle at +120; late lies beyond it and never
        // runs here.
        Dispatch::after(100, nullptr, [&] {
            fired << "outer";
            Dispatch::after(50, nullptr, [&] { fired << "inner"; });
            Dispatch::after(5000, nullptr, [&] { fired << "late"; });
        });
        Dispatch::after(120, nullptr, [&] { fired << "middle"; });
        Clock::advance(1000);
        QCOMPARE(fired, (QStringList{"outer", "middle", "inner"}));
    }

    void destroyedContextDropsTheCall()
    {
        bool called = false;
        auto *context = new QObject;
        Dispatch::after(10, context, [&] { called = true; });
        delete context;
        Clock::advance(100);
        QVERIFY(!called);
    }

    void repeatingTimerTicksInterleavedWithDelayedCalls()
    {
        QStringList fired;
        RepeatingTimer timer;
        // Modulo 100000 keeps the recorded times short; ticks land at +1000, +2000 and +3000, with
        // the one-off at +1500 between the first two.
        timer.start(1000, [&] { fired << QStringLiteral("tick@%1").arg(Clock::nowMSecs() % 100000); });
        const qint64 base = Clock::nowMSecs() % 100000;
        Dispatch::after(1500, nullptr, [&] { fired << "once"; });
        Clock::advance(3000);
        QCOMPARE(fired,
                 (QStringList{QStringLiteral("tick@%1").arg(base + 1000), "once",
                              QStringLiteral("tick@%1").arg(base + 2000), QStringLiteral("tick@%1").arg(base + 3000)}));
        QVERIFY(timer.isActive());
    }

    void timerStoppedFromItsOwnTickStops()
    {
        int ticks = 0;
        RepeatingTimer timer;
        // Stopping inside the third tick leaves no further tick queued, which a scheduledCount of
        // 0 confirms.
        timer.start(1000, [&] {
            if (++ticks == 3)
                timer.stop();
        });
        Clock::advance(10000);
        QCOMPARE(ticks, 3);
        QVERIFY(!timer.isActive());
        QCOMPARE(Clock::scheduledCount(), 0);
    }

    void restartedTimerCountsFromTheRestart()
    {
        int ticks = 0;
        RepeatingTimer timer;
        timer.start(1000, [&] { ++ticks; });
        Clock::advance(900);
        timer.start(1000, [&] { ++ticks; });
        Clock::advance(900); // 1800 since the first start, 900 since the restart
        QCOMPARE(ticks, 0);
        Clock::advance(100);
        QCOMPARE(ticks, 1);
    }

    void destroyedTimerNeverFires()
    {
        int ticks = 0;
        auto *timer = new RepeatingTimer;
        timer->start(100, [&] { ++ticks; });
        // Ticks at +100 and +200; +300 lies past 250, so two.
        Clock::advance(250);
        QCOMPARE(ticks, 2);
        delete timer;
        Clock::advance(1000);
        QCOMPARE(ticks, 2);
    }

    void timerDeletingItselfFromItsTickIsSafe()
    {
        int ticks = 0;
        auto *timer = new RepeatingTimer;
        timer->start(100, [&] {
            ++ticks;
            // The timer is deleted inside its own first tick; the rest of the advance must not run
            // it again.
            delete timer;
        });
        Clock::advance(1000);
        QCOMPARE(ticks, 1);
    }

    void resetMovesWaitingCallsToRealTimers()
    {
        bool called = false;
        int ticks = 0;
        RepeatingTimer timer;
        timer.start(20, [&] { ++ticks; });
        Dispatch::after(10, nullptr, [&] { called = true; });
        // Reset while a call and a timer wait; both then run on real timers, so the checks poll
        // with QTRY instead of advancing.
        Clock::reset();
        QVERIFY(!Clock::isFixed());
        QTRY_VERIFY(called);
        QTRY_VERIFY(ticks >= 2); // keeps repeating on a real timer
        QVERIFY(timer.isActive());
    }

    void realModeUsesTheEventLoop()
    {
        Clock::reset();
        bool called = false;
        QObject context;
        Dispatch::after(5, &context, [&] { called = true; });
        // In real mode after does not run its call on the spot; it waits for the event loop, which
        // QTRY spins.
        QVERIFY(!called);
        QTRY_VERIFY(called);

        int asyncCalls = 0;
        // async likewise defers to the event loop rather than calling at once.
        Dispatch::async(&context, [&] { ++asyncCalls; });
        QCOMPARE(asyncCalls, 0);
        QTRY_COMPARE(asyncCalls, 1);
    }
};

QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_clock.moc"
