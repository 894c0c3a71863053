/*
 * A load-more footer that moves between Idle, Refreshing and NoMoreData and calls its action when
 * refreshing begins. Its text and scroll view answer empty or null, and taps do nothing.
 */
#include "RefreshFooter.h"
#include "ScrollView.h"

RefreshFooter::RefreshFooter(std::function<void()> action, QWidget *parent) : QWidget(parent), m_action(std::move(action)) {}
// The state changes before the action runs, so the action sees Refreshing and may end the refresh
// itself.
void RefreshFooter::beginRefreshing() { m_state = State::Refreshing; if (m_action) m_action(); }
void RefreshFooter::endRefreshing() { m_state = State::Idle; }
// Stays at NoMoreData until resetNoMoreData, though beginRefreshing would still overwrite it.
void RefreshFooter::endRefreshingWithNoMoreData() { m_state = State::NoMoreData; }
void RefreshFooter::resetNoMoreData() { m_state = State::Idle; }
void RefreshFooter::setNoMoreDataTitle(const QString &t) { m_noMoreTitle = t; }
QString RefreshFooter::stateText() const { return {}; }
ScrollView *RefreshFooter::scrollView() const { return nullptr; }
void RefreshFooter::mouseReleaseEvent(QMouseEvent *) {}
void RefreshFooter::mousePressEvent(QMouseEvent *) {}
void RefreshFooter::setState(State s) { m_state = s; }
