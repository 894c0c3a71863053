/*
 * Runs the pull-to-refresh header through Idle, Pulling and Refreshing; ScrollView switches Idle
 * and Pulling during a drag, and beginRefreshing and endRefreshing move in and out of Refreshing.
 * Each change rebuilds both labels and repaints, so paintEvent shows a ring turned by a timer
 * while refreshing and an arrow otherwise. Entering or leaving Refreshing asks the ScrollView to
 * reserve or release the header's height, and a finished refresh stamps the last-updated time.
 */
#include "RefreshHeader.h"

#include "ScrollView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

RefreshHeader::RefreshHeader(std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("refreshHeader"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(4);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("refreshHeaderStateLabel"));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("refreshHeaderTimeLabel"));
    for (QLabel *label : {m_text, m_time}) {
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setPixelSize(label == m_text ? 14 : 12);
        f.setBold(label == m_text);
        label->setFont(f);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(90, 90, 90));
        label->setPalette(pal);
    }
    layout->addStretch();
    layout->addWidget(m_text);
    layout->addWidget(m_time);
    layout->addStretch();
    m_spinTimer.setInterval(60);
    connect(&m_spinTimer, &QTimer::timeout, this, [this] {
        // Each 60 ms tick turns the ring 30 degrees, so a full turn takes 12 ticks, 720 ms.
        m_spin = (m_spin + 30) % 360;
        update();
    });
    refreshTexts();
}

ScrollView *RefreshHeader::scrollView() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *sv = qobject_cast<ScrollView *>(w))
            return sv;
    }
    return nullptr;
}

QString RefreshHeader::stateText() const
{
    switch (m_state) {
    case State::Idle: return QStringLiteral("下拉可以刷新");
    case State::Pulling: return QStringLiteral("松开立即刷新");
    case State::Refreshing: return QStringLiteral("正在刷新数据中...");
    }
    return {};
}

void RefreshHeader::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (state == State::Refreshing)
        m_spinTimer.start();
    else
        m_spinTimer.stop();
    refreshTexts();
    update();
    emit stateChanged(state);
}

void RefreshHeader::beginRefreshing()
{
    if (m_state == State::Refreshing)
        return;
    setState(State::Refreshing);
    // setState comes first so isRefreshing is already true when the ScrollView reads topInset and
    // scrolls the header into view.
    if (ScrollView *sv = scrollView())
        sv->headerStateChanged();
    if (m_action)
        m_action();
}

void RefreshHeader::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    // Stamped before setState because refreshTexts, called from there, formats this time into the
    // time label.
    m_lastUpdated = QDateTime::currentDateTime();
    setState(State::Idle);
    if (ScrollView *sv = scrollView())
        sv->headerStateChanged();
}

void RefreshHeader::setLastUpdatedTimeHidden(bool hidden)
{
    m_timeHidden = hidden;
    m_time->setVisible(!hidden);
}

void RefreshHeader::refreshTexts()
{
    m_text->setText(stateText());
    if (m_lastUpdated.isValid()) {
        // A stamp from today gets the today prefix before hour and minute; an older one gets its
        // month and day there instead.
        const bool today = m_lastUpdated.date() == QDate::currentDate();
        m_time->setText(QStringLiteral("最后更新：")
                        + (today ? QStringLiteral("今天 ") : m_lastUpdated.toString(QStringLiteral("MM-dd ")))
                        + m_lastUpdated.toString(QStringLiteral("HH:mm")));
    } else {
        m_time->setText(QStringLiteral("最后更新：无记录"));
    }
    m_time->setVisible(!m_timeHidden);
}

void RefreshHeader::paintEvent(QPaintEvent *)
{
    // An arrow that turns when letting go would refresh, or a ring while refreshing.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int textW = m_text->fontMetrics().horizontalAdvance(m_text->text());
    // The icon centre sits 24 px left of the state text's left edge; the text is centred, so that
    // edge is half its width left of the middle.
    const QPointF c(width() / 2.0 - textW / 2.0 - 24, height() / 2.0);
    QPen pen(QColor(120, 120, 120), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (m_state == State::Refreshing) {
        // Qt arcs take sixteenths of a degree; as m_spin grows the start angle falls, so the
        // 270-degree arc and its gap turn clockwise.
        p.drawArc(QRectF(c.x() - 9, c.y() - 9, 18, 18), (90 - m_spin) * 16, 270 * 16);
        return;
    }
    // With dir 1 the shaft runs from 10 above the centre to 10 below with the head at the bottom,
    // pointing down; Pulling flips it to point up.
    const qreal dir = m_state == State::Pulling ? -1 : 1;
    p.drawLine(QPointF(c.x(), c.y() - 10 * dir), QPointF(c.x(), c.y() + 10 * dir));
    p.drawLine(QPointF(c.x() - 5, c.y() + 5 * dir), QPointF(c.x(), c.y() + 10 * dir));
    p.drawLine(QPointF(c.x() + 5, c.y() + 5 * dir), QPointF(c.x(), c.y() + 10 * dir));
}
