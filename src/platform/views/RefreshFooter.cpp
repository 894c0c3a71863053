/*
 * Runs the load-more footer as a three-state machine shown by one centred label whose text is
 * rebuilt from the state. beginRefreshing enters Refreshing and then calls the action; the owner
 * leaves it with endRefreshing or endRefreshingWithNoMoreData. Each real change tells the
 * enclosing ScrollView to re-place its controls and emits stateChanged.
 */
#include "RefreshFooter.h"

#include "ScrollView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

RefreshFooter::RefreshFooter(std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(action))
    , m_noMoreTitle(QStringLiteral("已经全部加载完毕"))
{
    setObjectName(QStringLiteral("refreshFooter"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("refreshFooterStateLabel"));
    m_text->setAlignment(Qt::AlignCenter);
    QFont f = m_text->font();
    f.setPixelSize(14);
    m_text->setFont(f);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::WindowText, QColor(90, 90, 90));
    m_text->setPalette(pal);
    layout->addWidget(m_text);
    m_text->setText(stateText());
}

ScrollView *RefreshFooter::scrollView() const
{
    // Walks every ancestor, not just the parent, because setRefreshFooter reparents the footer
    // onto the ScrollView's viewport, so the ScrollView sits one level higher.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *sv = qobject_cast<ScrollView *>(w))
            return sv;
    }
    return nullptr;
}

QString RefreshFooter::stateText() const
{
    switch (m_state) {
    case State::Idle: return QStringLiteral("点击或上拉加载更多");
    case State::Refreshing: return QStringLiteral("正在加载更多的数据...");
    case State::NoMoreData: return m_noMoreTitle;
    }
    return {};
}

void RefreshFooter::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_text->setText(stateText());
    if (ScrollView *sv = scrollView())
        sv->footerStateChanged();
    emit stateChanged(state);
}

void RefreshFooter::beginRefreshing()
{
    if (m_state == State::Refreshing)
        return;
    // The state is set before the action runs, so an action that calls endRefreshing at once lands
    // back in Idle rather than being overwritten.
    setState(State::Refreshing);
    if (m_action)
        m_action();
}

void RefreshFooter::endRefreshing()
{
    // Only Refreshing goes back to Idle, so a late end after endRefreshingWithNoMoreData leaves
    // the no-more state in place.
    if (m_state == State::Refreshing)
        setState(State::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    setState(State::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    if (m_state == State::NoMoreData)
        setState(State::Idle);
}

void RefreshFooter::setNoMoreDataTitle(const QString &title)
{
    m_noMoreTitle = title;
    m_text->setText(stateText());
}

// Touches go on to the list, which tells a tap on the footer from a drag.
void RefreshFooter::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void RefreshFooter::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}
