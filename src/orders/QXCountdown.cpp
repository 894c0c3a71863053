/*
 * Counts down, once a second, the seconds left to a list of deadlines given in seconds on the
 * Clock::nowMSecs()/1000 scale. start records, for each deadline, its whole seconds left and the
 * start time in an anchor. Every tick recomputes each entry from its anchor and the clock rather
 * than decrementing, so late ticks or a stop and resume do not drift. remaining reads the last
 * value by index, and the optional tick callback runs after each refresh.
 */
#include "QXCountdown.h"

#include "Clock.h"
#include "RepeatingTimer.h"

#include <cmath>

QXCountdown::QXCountdown(QObject *parent)
    : QObject(parent)
    , m_timer(new RepeatingTimer(this))
{
}

QXCountdown::~QXCountdown() = default;

void QXCountdown::start(const QList<qint64> &deadlines)
{
    m_timer->stop();
    m_entries.clear();
    m_anchors.clear();
    m_ticked = false;
    m_entries.reserve(deadlines.size());
    m_anchors.reserve(deadlines.size());

    const qint64 nowMs = Clock::nowMSecs();
    const double now = double(nowMs) / 1000.0;
    for (int i = 0; i < deadlines.size(); ++i) {
        double left = double(deadlines.at(i)) - now;
        // A deadline already passed counts as 0 left.
        if (!(left > 0))
            left = 0;
        m_entries.append({i, left});
        // Until the first tick an entry holds the fractional gap, while its anchor keeps the
        // floor: 90.7 s gives 90.
        m_anchors.append({qint64(std::floor(left)), nowMs});
    }
    if (!m_entries.isEmpty())
        startTimer();
}

void QXCountdown::stop()
{
    m_timer->stop();
}

void QXCountdown::resume()
{
    if (m_entries.isEmpty())
        return;
    // Refreshes at once because anchors still date from start, so the time spent stopped shows
    // before the next tick.
    refreshLessTime();
    startTimer();
}

void QXCountdown::clear()
{
    m_timer->stop();
    m_entries.clear();
    m_anchors.clear();
    m_ticked = false;
}

bool QXCountdown::isRunning() const
{
    return m_timer->isActive();
}

double QXCountdown::remaining(int indexPath) const
{
    if (indexPath < 0 || indexPath >= m_entries.size())
        return 0;
    return m_entries.at(indexPath).lastTime;
}

qint64 QXCountdown::wholeNow(const Anchor &anchor) const
{
    // Whole seconds elapsed, rounded: a tick that fires a few milliseconds
    // early or late still counts as the second it stands for.
    const qint64 elapsedMs = Clock::nowMSecs() - anchor.startMSecs;
    // 30480 ms counts as 30 s, and 30520 ms as 31 s.
    const qint64 elapsed = elapsedMs <= 0 ? 0 : (elapsedMs + 500) / 1000;
    const qint64 left = anchor.wholeAtStart - elapsed;
    return left > 0 ? left : 0;
}

void QXCountdown::refreshLessTime()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const qint64 t = wholeNow(m_anchors.at(i));
        m_entries[i].lastTime = double(t);
    }
    m_ticked = true;
    if (m_onTick)
        m_onTick();
}

void QXCountdown::startTimer()
{
    m_timer->start(1000, [this] { refreshLessTime(); });
}

QString QXCountdown::lessSecondToDay(quint64 seconds)
{
    // Whole days are dropped: 90061 s gives 1:01:01.
    const quint64 hours = (seconds % 86400) / 3600;
    const quint64 minutes = (seconds % 3600) / 60;
    const quint64 secs = seconds % 60;
    return QString::asprintf("%llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
                             static_cast<unsigned long long>(minutes),
                             static_cast<unsigned long long>(secs));
}
