/*
 * Counts down a list of entries together, once a second. start turns absolute deadlines in seconds
 * into time left, and startWithRemaining stores each as whole seconds from one shared start
 * instant. Each tick recomputes every entry from the clock instead of subtracting one per tick,
 * then calls the tick callback. stop keeps the entries, so resume can catch up with the time that
 * passed.
 */
#include "Countdown.h"

#include "Clock.h"
#include "RepeatingTimer.h"

#include <cmath>

Countdown::Countdown(QObject *parent)
    : QObject(parent)
    , m_timer(new RepeatingTimer(this))
{
}

Countdown::~Countdown() = default;

void Countdown::start(const QList<qint64> &deadlines)
{
    // Clock milliseconds become seconds, so a deadline of now + 90 gives 90.0 left.
    const double now = double(Clock::nowMSecs()) / 1000.0;
    QList<double> remaining;
    remaining.reserve(deadlines.size());
    for (const qint64 deadline : deadlines)
        remaining.append(double(deadline) - now);
    startWithRemaining(remaining);
}

void Countdown::startWithRemaining(const QList<double> &remaining)
{
    m_timer->stop();
    m_entries.clear();
    m_wholeAtStart.clear();
    m_ticked = false;
    m_entries.reserve(remaining.size());
    m_wholeAtStart.reserve(remaining.size());

    m_startMSecs = Clock::nowMSecs();
    for (int i = 0; i < remaining.size(); ++i) {
        double left = remaining.at(i);
        // Negative values and NaN both become 0, since NaN > 0 is false.
        if (!(left > 0))
            left = 0;
        m_entries.append({i, left});
        // Fractions are dropped: 12.7 seconds left counts down from 12.
        m_wholeAtStart.append(qint64(std::floor(left)));
    }
    // With no entries the timer stays stopped, and isRunning answers false.
    if (!m_entries.isEmpty())
        startTimer();
}

void Countdown::stop()
{
    m_timer->stop();
}

void Countdown::resume()
{
    if (m_entries.isEmpty())
        return;
    // Values are recomputed before the timer restarts, so the time spent stopped shows at once.
    refreshLessTime();
    startTimer();
}

void Countdown::clear()
{
    m_timer->stop();
    m_entries.clear();
    m_wholeAtStart.clear();
    m_ticked = false;
}

bool Countdown::isRunning() const
{
    return m_timer->isActive();
}

double Countdown::remaining(int indexPath) const
{
    if (indexPath < 0 || indexPath >= m_entries.size())
        return 0;
    // Entries are kept by their position in the list passed in; outside that range the answer is
    // 0.
    return m_entries.at(indexPath).lastTime;
}

qint64 Countdown::elapsedSeconds() const
{
    // Rounded: a tick that fires a few milliseconds early or late still counts
    // as the second it stands for.
    const qint64 elapsedMs = Clock::nowMSecs() - m_startMSecs;
    // Example: 1499 ms counts as 1 second, 1500 ms as 2.
    return elapsedMs <= 0 ? 0 : (elapsedMs + 500) / 1000;
}

void Countdown::refreshLessTime()
{
    // Every entry started at the same moment: one reading of the clock serves them all.
    const qint64 elapsed = elapsedSeconds();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries[i].lastTime = double(qMax<qint64>(m_wholeAtStart.at(i) - elapsed, 0));
    m_ticked = true;
    if (m_onTick)
        m_onTick();
}

void Countdown::startTimer()
{
    m_timer->start(1000, [this] { refreshLessTime(); });
}

QString Countdown::lessSecondToDay(quint64 seconds)
{
    const quint64 hours = (seconds % 86400) / 3600;
    const quint64 minutes = (seconds % 3600) / 60;
    const quint64 secs = seconds % 60;
    // Hours are not padded, minutes and seconds are: 3725 gives "1:02:05".
    return QString::asprintf("%llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
                             static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(secs));
}
