/*
 * Declares the pull-to-refresh header that ScrollView keeps just above the content's top edge,
 * with its state, last-updated stamp and spinner timer; ScrollView is a friend so it can set Idle
 * or Pulling during a drag.
 */
#pragma once

#include <functional>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

class QLabel;
class ScrollView;

// Pull-to-refresh control over the top of a table or grid: pull past 60 points
// and let go to refresh. Its action runs when refreshing begins.
class RefreshHeader : public QWidget
{
    Q_OBJECT
public:
    enum class State {
        Idle,
        Pulling,
        Refreshing
    };
    Q_ENUM(State)

    explicit RefreshHeader(std::function<void()> action, QWidget *parent = nullptr);

    // Also the height ScrollView adds to the top inset while refreshing, so the header stays in
    // view.
    static constexpr int kHeight = 60;

    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return m_state == State::Refreshing; }
    State state() const { return m_state; }
    QString stateText() const;
    void setLastUpdatedTimeHidden(bool hidden);
    bool isLastUpdatedTimeHidden() const { return m_timeHidden; }
    QDateTime lastUpdatedTime() const { return m_lastUpdated; }

    ScrollView *scrollView() const;

signals:
    void stateChanged(RefreshHeader::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class ScrollView;
    void setState(State state);
    void refreshTexts();

    std::function<void()> m_action;
    State m_state = State::Idle;
    bool m_timeHidden = false;
    // Invalid until the first endRefreshing; the time label then shows that there is no record.
    QDateTime m_lastUpdated;
    QLabel *m_text = nullptr;
    QLabel *m_time = nullptr;
    int m_spin = 0;
    QTimer m_spinTimer;
};
