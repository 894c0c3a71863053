#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

// Lets at most `slotCount` threads do a request's work at once, in the order they
// asked. Every open connection has a thread of its own, so without a bound a
// burst of requests time-slices the cores among all of them: each request
// then takes as long as the whole burst, and one that keeps being preempted
// waits far longer than its share. Admitted in order on about as many
// threads as there are cores, each request runs to its end and waits only
// for those ahead of it.
class WorkGate
{
public:
    explicit WorkGate(size_t slotCount);
    WorkGate(const WorkGate &) = delete;
    WorkGate &operator=(const WorkGate &) = delete;

    // Threads waiting for a slot now.
    size_t waiting();

    // Holds one slot while alive.
    class Pass
    {
    public:
        explicit Pass(WorkGate &gate);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

    private:
        WorkGate &m_gate;
    };

private:
    struct Waiter
    {
        std::condition_variable turn;
        bool admitted = false;
    };

    void enter();
    void leave();

    const size_t m_slots;
    std::mutex m_mutex;
    size_t m_busy = 0;
    // Oldest first; each is woken alone, when a slot is handed to it.
    std::deque<Waiter *> m_waiting;
};
