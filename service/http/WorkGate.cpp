/*
 * Admits at most m_slots threads at once, strictly in arrival order. enter() takes a free slot
 * only when nobody is queued; otherwise the thread parks on a Waiter on its own stack. leave()
 * passes its slot straight to the oldest waiter, leaving m_busy unchanged. Pass ties enter() and
 * leave() to one scope.
 */
#include "WorkGate.h"

#include <algorithm>

WorkGate::WorkGate(size_t slotCount)
    : m_slots(std::max<size_t>(1, slotCount))
{
}

void WorkGate::enter()
{
    std::unique_lock lock(m_mutex);
    if (m_busy < m_slots && m_waiting.empty()) {
        ++m_busy;
        return;
    }
    Waiter self;
    m_waiting.push_back(&self);
    // The wait ends only once leave() has set admitted, so a spurious wakeup cannot let the thread
    // in.
    self.turn.wait(lock, [&] { return self.admitted; });
}

void WorkGate::leave()
{
    std::unique_lock lock(m_mutex);
    if (m_waiting.empty()) {
        --m_busy;
        return;
    }
    // The slot passes straight to the oldest waiter, so one that just arrived
    // cannot take it first.
    Waiter *next = m_waiting.front();
    m_waiting.pop_front();
    next->admitted = true;
    next->turn.notify_one();
}

size_t WorkGate::waiting()
{
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

WorkGate::Pass::Pass(WorkGate &gate)
    : m_gate(gate)
{
    m_gate.enter();
}

WorkGate::Pass::~Pass()
{
    m_gate.leave();
}
