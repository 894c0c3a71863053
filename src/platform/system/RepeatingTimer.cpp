#include "RepeatingTimer.h"

#include "Clock.h"

#include <QPointer>

RepeatingTimer::RepeatingTimer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &RepeatingTimer::fire);
}

RepeatingTimer::~RepeatingTimer()
{
    stop();
}

void RepeatingTimer::start(int ms, std::function<void()> fn)
{
    stop();
    m_fn = std::move(fn);
    m_interval = qMax(0, ms);
    m_active = true;
    if (Clock::isFixed())
        scheduleNext(Clock::nowMSecs() + qMax(1, m_interval));
    else
        m_timer.start(m_interval);
}

void RepeatingTimer::stop()
{
    ++m_generation;
    m_active = false;
    m_timer.stop();
    if (m_scheduled) {
        Clock::cancelScheduled(m_scheduled);
        m_scheduled = 0;
    }
}

void RepeatingTimer::scheduleNext(qint64 due)
{
    m_nextDue = due;
    const quint64 generation = m_generation;
    m_scheduled = Clock::scheduleAt(due, this, [this, generation] {
        if (generation != m_generation || !m_active)
            return; // stopped or restarted since (a tick moved to a real timer by Clock::reset)
        m_scheduled = 0;
        fire();
    });
}

void RepeatingTimer::fire()
{
    if (!m_active)
        return;
    const quint64 generation = m_generation;
    std::function<void()> fn = m_fn;     // the call may restart the timer with another function
    QPointer<RepeatingTimer> self(this); // ... or delete it
    emit timeout();
    if (self && fn && generation == m_generation)
        fn();
    if (!self || !m_active || generation != m_generation)
        return;
    if (m_timer.isActive())
        return; // a real timer repeats by itself
    if (Clock::isFixed())
        scheduleNext(m_nextDue + qMax(1, m_interval));
    else
        m_timer.start(m_interval); // the clock went back to real time
}
