// The bound on requests at work: never more holders than slots, and a freed
// slot goes to the oldest waiter.

#include "WorkGate.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class TestWorkGate : public QObject
{
    Q_OBJECT

private slots:
    void freedSlotGoesToTheOldestWaiter()
    {
        WorkGate gate(1);
        auto held = std::make_unique<WorkGate::Pass>(gate);
        std::mutex mutex;
        std::vector<int> order;
        std::vector<std::thread> waiters;
        for (int i = 0; i < 6; ++i) {
            waiters.emplace_back([&, i] {
                WorkGate::Pass pass(gate);
                std::lock_guard lock(mutex);
                order.push_back(i);
            });
            // Each queues before the next one starts.
            QTRY_COMPARE(gate.waiting(), size_t(i + 1));
        }
        held.reset();
        for (std::thread &t : waiters)
            t.join();
        QCOMPARE(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(gate.waiting(), size_t(0));
    }

    void neverMoreHoldersThanSlots()
    {
        WorkGate gate(3);
        std::atomic<int> inside{0};
        std::atomic<int> most{0};
        std::vector<std::thread> workers;
        for (int i = 0; i < 16; ++i) {
            workers.emplace_back([&] {
                for (int round = 0; round < 50; ++round) {
                    WorkGate::Pass pass(gate);
                    const int now = ++inside;
                    int seen = most.load();
                    while (now > seen && !most.compare_exchange_weak(seen, now)) {
                    }
                    std::this_thread::yield();
                    --inside;
                }
            });
        }
        for (std::thread &t : workers)
            t.join();
        QVERIFY(most.load() <= 3);
        QVERIFY(most.load() >= 1);
        // All slots are free again: three passes at once do not wait.
        WorkGate::Pass a(gate), b(gate), c(gate);
        QCOMPARE(gate.waiting(), size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestWorkGate)
#include "tst_workgate.moc"
