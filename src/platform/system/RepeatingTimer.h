#pragma once

#include <functional>
#include <QObject>
#include <QTimer>

// A timer that calls `fn` every `ms` until stopped (or destroyed). Runs on a
// QTimer, or, when started while the Clock is fixed, on Clock::advance.
class RepeatingTimer : public QObject
{
    Q_OBJECT
public:
    explicit RepeatingTimer(QObject *parent = nullptr);
    ~RepeatingTimer() override;

    // Restarts when already running.
    void start(int ms, std::function<void()> fn);
    void stop();
    bool isActive() const { return m_active; }
    int interval() const { return m_interval; }

signals:
    void timeout();

private:
    void fire();
    void scheduleNext(qint64 due);

    std::function<void()> m_fn;
    QTimer m_timer;
    quint64 m_scheduled = 0;
    qint64 m_nextDue = 0;
    int m_interval = 0;
    bool m_active = false;
    quint64 m_generation = 0;
};
