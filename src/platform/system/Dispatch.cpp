/*
 * Schedules callbacks on the event loop: delayed calls go through the Clock's own schedule while
 * it is fixed, else a precise QTimer; immediate calls are queued invocations.
 */
#include "Dispatch.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QTimer>

void Dispatch::after(int ms, QObject *context, std::function<void()> fn)
{
    if (!fn)
        return;
    // Negative delays become 0, so they fire on the next timer turn.
    ms = qMax(0, ms);
    if (Clock::isFixed()) {
        Clock::scheduleAt(Clock::nowMSecs() + ms, context, std::move(fn));
        return;
    }
    QTimer::singleShot(ms, Qt::PreciseTimer, context ? context : QCoreApplication::instance(), std::move(fn));
}

void Dispatch::async(QObject *context, std::function<void()> fn)
{
    if (!fn)
        return;
    QMetaObject::invokeMethod(context ? context : QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}
