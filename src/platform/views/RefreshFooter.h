/*
 * Declares the load-more footer, a fixed-height widget that ScrollView places right below the
 * content. The owner drives its state, and ScrollView reads the automatic flag before starting a
 * load by itself.
 */
#pragma once

#include <functional>
#include <QWidget>

class QLabel;
class ScrollView;

// Load-more control below the last row. It refreshes by itself when the list is
// scrolled to its end (or when tapped) while idle.
class RefreshFooter : public QWidget
{
    Q_OBJECT
public:
    enum class State {
        Idle,
        Refreshing,
        NoMoreData
    };
    Q_ENUM(State)

    explicit RefreshFooter(std::function<void()> action, QWidget *parent = nullptr);

    // ScrollView adds this height below the content while the footer is not hidden, so the list
    // can scroll far enough to show it.
    static constexpr int kHeight = 44;

    void beginRefreshing();
    void endRefreshing();
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    bool isRefreshing() const { return m_state == State::Refreshing; }
    State state() const { return m_state; }
    void setNoMoreDataTitle(const QString &title);
    QString noMoreDataTitle() const { return m_noMoreTitle; }
    QString stateText() const;
    void setAutomaticallyRefresh(bool automatic) { m_automatic = automatic; }
    bool automaticallyRefresh() const { return m_automatic; }

    ScrollView *scrollView() const;

signals:
    void stateChanged(RefreshFooter::State state);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setState(State state);

    std::function<void()> m_action;
    State m_state = State::Idle;
    QString m_noMoreTitle;
    QLabel *m_text = nullptr;
    // When false, ScrollView's scroll-to-end check never starts a load, though a tap on an idle
    // footer still does.
    bool m_automatic = true;
};
