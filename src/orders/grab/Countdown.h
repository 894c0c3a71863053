#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class RepeatingTimer;

// One running countdown of a list row.
struct CountdownEntry
{
    int indexPath = 0;   // the row's position in the list (its table section)
    double lastTime = 0; // remaining seconds: exact when made, whole after the first tick
};

// The one-second countdowns of a list of orders, each to its row's deadline.
//
// Every tick works the remaining time out from the deadline and the platform
// Clock instead of counting ticks, so a timer that stood still (screen covered,
// event loop busy) shows the right time again at its next tick. The ticks of
// an undisturbed timer show what counting would: the first tick one second less
// than the whole seconds that remained at the start, then one less per tick,
// down to 0.
class Countdown : public QObject
{
    Q_OBJECT
public:
    // Called once per tick, after every entry has been brought up to date; the
    // screen writes the rows it has on screen (the others are written when they
    // come into view).
    using TickHandler = std::function<void()>;

    explicit Countdown(QObject *parent = nullptr);
    ~Countdown() override;

    void setTickHandler(TickHandler handler) { m_onTick = std::move(handler); }

    // Stops the timer and makes one entry per deadline (seconds since 1970 UTC),
    // in order; a deadline that has passed, or none (0), gives 0. Starts the timer
    // when there is at least one entry.
    void start(const QList<qint64> &deadlines);
    // The same from the seconds that remain now, as they are (a page that
    // works its window out in whole seconds gives whole seconds).
    void startWithRemaining(const QList<double> &remaining);
    // Stops the timer; the entries stay (a screen covered by another).
    void stop();
    // Runs the timer again over the kept entries and brings them up to date at
    // once (a screen coming back). Nothing when there are none.
    void resume();
    // Stops and forgets every entry.
    void clear();

    bool isRunning() const;
    // Whether a tick has run since the entries were made (until then a row
    // shows what its layout holds).
    bool hasTicked() const { return m_ticked; }
    const QList<CountdownEntry> &entries() const { return m_entries; }
    // The entry's remaining seconds (0 for a position without an entry).
    double remaining(int indexPath) const;

    // One tick, as the timer runs it.
    void refreshLessTime();

    // "H:MM:SS" of the seconds; whole days are dropped (90061 gives "1:01:01").
    static QString lessSecondToDay(quint64 seconds);

private:
    // Whole seconds elapsed since the entries were made.
    qint64 elapsedSeconds() const;
    void startTimer();

    QList<CountdownEntry> m_entries;
    QList<qint64> m_wholeAtStart; // per entry: whole seconds left when it was made
    qint64 m_startMSecs = 0;      // the Clock when the entries were made
    RepeatingTimer *m_timer = nullptr;
    TickHandler m_onTick;
    bool m_ticked = false;
};
