/*
 * A pull-to-refresh header that moves between Idle and Refreshing and runs its action on
 * beginRefreshing. It keeps whether the last-updated time is hidden but shows no text.
 */
#include "RefreshHeader.h"
#include "ScrollView.h"

RefreshHeader::RefreshHeader(std::function<void()> action, QWidget *parent) : QWidget(parent), m_action(std::move(action)) {}
// An empty action is skipped; the state still becomes Refreshing.
void RefreshHeader::beginRefreshing() { m_state = State::Refreshing; if (m_action) m_action(); }
void RefreshHeader::endRefreshing() { m_state = State::Idle; }
QString RefreshHeader::stateText() const { return {}; }
void RefreshHeader::setLastUpdatedTimeHidden(bool h) { m_timeHidden = h; }
ScrollView *RefreshHeader::scrollView() const { return nullptr; }
void RefreshHeader::paintEvent(QPaintEvent *) {}
void RefreshHeader::setState(State s) { m_state = s; }
void RefreshHeader::refreshTexts() {}
