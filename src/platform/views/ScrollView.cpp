/*
 * Turns mouse and wheel input into one vertical content offset, which subclasses lay their widgets
 * out against in layoutContent. Every change goes through applyOffset, which re-lays content,
 * places the header above it and the footer after it, restarts the fading indicator, sets the
 * header's pull state during a drag and may start the footer's load. The offset stays between
 * minus the top inset and the content plus footer and bottom inset, except that a drag may
 * overshoot at half speed. On release endDrag starts a refresh, springs back or flings, all
 * through one shared QVariantAnimation.
 */
#include "ScrollView.h"

#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ViewController.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {
// A press must move this many pixels before it counts as a drag; smaller wobble can still end as a
// tap.
constexpr qreal kDragSlop = 6;
// Fraction of finger travel past an edge that moves the list, e.g. 40 px beyond the top moves it
// 20 px.
constexpr qreal kRubberBand = 0.5;
} // namespace

ScrollView::ScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Phone lists have no scroll bar taking room, only a thin indicator.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(true);
    setBackgroundColor(Qt::white);
    m_indicator = new QWidget(viewport());
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->setBackgroundRole(QPalette::Window);
    m_indicator->setAutoFillBackground(true);
    QPalette pal = m_indicator->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    m_indicator->setPalette(pal);
    m_indicator->hide();
    // Like the phone, the indicator shows only while the list moves.
    m_indicatorTimer.setSingleShot(true);
    m_indicatorTimer.setInterval(800);
    connect(&m_indicatorTimer, &QTimer::timeout, m_indicator, &QWidget::hide);
}

ScrollView::~ScrollView() = default;

QSizeF ScrollView::contentSize() const
{
    return {qreal(viewport()->width()), m_contentHeight};
}

void ScrollView::setContentInset(const QMargins &inset)
{
    m_inset = inset;
    // The range depends on the inset, so the offset is re-clamped; fromUser is false, so this
    // never starts the footer's load.
    applyOffset(qBound(minOffset(), m_offset, maxOffset()), false);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsIndicator = shows;
    updateIndicator();
}

void ScrollView::setBackgroundColor(const QColor &color)
{
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    viewport()->setPalette(pal);
}

QColor ScrollView::backgroundColor() const
{
    return viewport()->palette().color(viewport()->backgroundRole());
}

void ScrollView::setRefreshHeader(RefreshHeader *header)
{
    if (m_header == header)
        return;
    // deleteLater lets the old control finish any event it is handling before it goes.
    if (m_header)
        m_header->deleteLater();
    m_header = header;
    if (header) {
        header->setParent(viewport());
        header->show();
    }
    placeControls();
}

void ScrollView::setRefreshFooter(RefreshFooter *footer)
{
    if (m_footer == footer)
        return;
    if (m_footer)
        m_footer->deleteLater();
    m_footer = footer;
    if (footer) {
        footer->setParent(viewport());
        footer->show();
        // The filter re-runs relayout when the footer is shown or hidden, since footerHeight feeds
        // the scroll range.
        footer->installEventFilter(this);
    }
    applyOffset(qBound(minOffset(), m_offset, maxOffset()), false);
}

qreal ScrollView::topInset() const
{
    // While refreshing, the header's 60 points count as inset, so minOffset becomes -60 minus the
    // caller's top and the list rests with the header showing.
    return m_inset.top() + (m_header && m_header->isRefreshing() ? RefreshHeader::kHeight : 0);
}

qreal ScrollView::footerHeight() const
{
    return m_footer && !m_footer->isHidden() ? RefreshFooter::kHeight : 0;
}

qreal ScrollView::minOffset() const
{
    return -topInset();
}

qreal ScrollView::maxOffset() const
{
    const qreal bottom = m_contentHeight + footerHeight() + m_inset.bottom() - viewport()->height();
    // Content shorter than the viewport would put the bottom above the top; clamping makes max
    // equal min, e.g. content 300 in a 500 viewport gives -200, raised to minOffset, so the list
    // cannot scroll.
    return qMax(minOffset(), bottom);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    const qreal target = qBound(minOffset(), offset.y(), maxOffset());
    if (animated && ViewController::animationsEnabled())
        animateTo(target, 300);
    else {
        // A running animation is stopped first so its next frame cannot move the offset away from
        // the new value.
        if (m_anim)
            m_anim->stop();
        applyOffset(target, false);
    }
}

void ScrollView::setContentHeight(qreal height)
{
    m_contentHeight = qMax<qreal>(0, height);
}

void ScrollView::relayout()
{
    // Keep the offset inside the new range unless the member is dragging.
    if (!m_dragging && !(m_anim && m_anim->state() == QAbstractAnimation::Running))
        m_offset = qBound(minOffset(), m_offset, maxOffset());
    // The clamp writes m_offset directly, so a resize emits no offset signal and runs no footer
    // check.
    layoutContent();
    placeControls();
    updateIndicator();
}

void ScrollView::applyOffset(qreal offset, bool fromUser)
{
    // Adding 1 to both sides lets qFuzzyCompare work near zero, where it would treat any tiny
    // offset as different from 0.
    const bool changed = !qFuzzyCompare(offset + 1, m_offset + 1);
    m_offset = offset;
    layoutContent();
    placeControls();
    if (changed && m_showsIndicator)
        m_indicatorTimer.start();
    updateIndicator();
    // Only a live drag moves the header between Idle and Pulling; animations and wheel scrolling
    // leave its state alone.
    if (m_header && !m_header->isRefreshing() && m_dragging)
        m_header->setState(m_offset <= -kPullThreshold ? RefreshHeader::State::Pulling : RefreshHeader::State::Idle);
    if (changed)
        emit contentOffsetChanged(contentOffset());
    // Wheel, drag and animation frames pass fromUser, so reaching the end by any of them can start
    // the footer's load.
    if (fromUser)
        checkFooterTrigger(false);
}

void ScrollView::placeControls()
{
    const int w = viewport()->width();
    if (m_header) {
        // The header sits just above the content top: at offset 0 its y is -60, out of view; at
        // offset -60 it is at 0, fully shown.
        m_header->setGeometry(0, qRound(-RefreshHeader::kHeight - m_offset), w, RefreshHeader::kHeight);
        m_header->setVisible(m_offset < 0);
    }
    if (m_footer && !m_footer->isHidden())
        m_footer->setGeometry(0, qRound(m_contentHeight - m_offset), w, RefreshFooter::kHeight);
    m_indicator->raise();
}

void ScrollView::updateIndicator()
{
    const qreal vh = viewport()->height();
    const qreal total = m_contentHeight + footerHeight();
    // The indicator shows only while the timer from the last movement runs and the content is
    // taller than the viewport.
    if (!m_showsIndicator || !m_indicatorTimer.isActive() || total <= vh + 0.5 || vh <= 0) {
        m_indicator->hide();
        return;
    }
    // The thumb height is the visible share of the viewport, at least 24, e.g. viewport 600 over
    // total 1800 gives 200.
    const qreal h = qMax<qreal>(24, vh * vh / total);
    const qreal range = qMax<qreal>(1, total - vh);
    // The position follows offset over scrollable range, clamped so overscroll cannot push the
    // thumb out; range 1200 at offset 600 gives half of 400, y 200.
    const qreal y = qBound<qreal>(0, m_offset / range, 1) * (vh - h);
    m_indicator->setGeometry(viewport()->width() - 5, qRound(y), 3, qRound(h));
    m_indicator->show();
    m_indicator->raise();
}

void ScrollView::animateTo(qreal target, int ms)
{
    if (!m_anim) {
        m_anim = new QVariantAnimation(this);
        m_anim->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            // Frames are applied only while the animation runs, so a value change outside a run
            // does not move the offset.
            if (m_anim->state() == QAbstractAnimation::Running)
                applyOffset(v.toReal(), true);
        });
        connect(m_anim, &QVariantAnimation::finished, this, [this] {
            // Lands exactly on the end value, then reports rest if the run was a deceleration.
            applyOffset(m_anim->endValue().toReal(), true);
            decelerationEnded();
        });
    }
    m_anim->stop();
    // With animations off or no duration the jump is immediate, but decelerationEnded still runs
    // so listeners get the same signal.
    if (!ViewController::animationsEnabled() || ms <= 0) {
        applyOffset(target, true);
        decelerationEnded();
        return;
    }
    m_anim->setStartValue(m_offset);
    m_anim->setEndValue(target);
    m_anim->setDuration(ms);
    m_anim->start();
}

void ScrollView::decelerationEnded()
{
    // The flag is set in endDrag before it settles or flings, so an animation started while it is
    // clear ends without emitting didEndDecelerating.
    if (!m_decelerating)
        return;
    m_decelerating = false;
    emit didEndDecelerating();
}

void ScrollView::settle()
{
    const qreal clamped = qBound(minOffset(), m_offset, maxOffset());
    // No animation starts when the offset is already in range.
    if (!qFuzzyCompare(clamped + 1, m_offset + 1))
        animateTo(clamped, 250);
}

void ScrollView::beginDrag(qreal globalY)
{
    // A drag that catches the list in its run ends that run without a rest.
    m_decelerating = false;
    if (m_anim)
        m_anim->stop();
    m_dragging = true;
    m_dragStartGlobalY = globalY;
    m_dragStartOffset = m_offset;
    m_lastY = globalY;
    m_velocity = 0;
    m_moveClock.start();
    // A drag rules out a tap, so the subclass's press feedback is withdrawn.
    pressCancelled();
}

void ScrollView::dragTo(qreal globalY)
{
    if (!m_scrollEnabled)
        return;
    // A finger moving down lowers the offset by the same distance from where the drag began, e.g.
    // start offset 0 and finger down 100 gives -100.
    qreal raw = m_dragStartOffset - (globalY - m_dragStartGlobalY);
    const qreal lo = minOffset(), hi = maxOffset();
    // Past an edge the list follows the finger at half speed.
    if (raw < lo)
        raw = m_bounces ? lo - (lo - raw) * kRubberBand : lo;
    else if (raw > hi)
        raw = m_bounces ? hi + (raw - hi) * kRubberBand : hi;
    // dt is at least 1 ms, so two moves in the same millisecond do not divide by zero.
    const qint64 dt = qMax<qint64>(1, m_moveClock.restart());
    // Points per second with the offset's sign: the finger moving up 10 px in 20 ms gives +500.
    const qreal v = -(globalY - m_lastY) * 1000.0 / dt;
    // The newest sample weighs 0.6 so one jittery move does not dominate; 500 after a prior 0
    // gives 300.
    m_velocity = 0.6 * v + 0.4 * m_velocity;
    m_lastY = globalY;
    applyOffset(raw, true);
}

void ScrollView::endDrag()
{
    m_dragging = false;
    if (m_moveClock.isValid() && m_moveClock.elapsed() > 100)
        m_velocity = 0; // the finger rested before letting go
    // Releasing 60 or more past the top starts the refresh and returns; the header's
    // beginRefreshing then has headerStateChanged scroll to the new top inset.
    if (m_header && !m_header->isRefreshing() && m_offset <= -kPullThreshold) {
        m_header->beginRefreshing();
        return;
    }
    if (m_header && !m_header->isRefreshing())
        m_header->setState(RefreshHeader::State::Idle);
    checkFooterTrigger(true);
    const qreal lo = minOffset(), hi = maxOffset();
    // Overscroll from a drag springs back over 250 ms and counts as deceleration.
    if (m_offset < lo || m_offset > hi) {
        m_decelerating = true;
        settle();
        return;
    }
    if (qAbs(m_velocity) > 150 && m_scrollEnabled) {
        // A fling travels 0.35 s worth of its velocity, clamped to the range, e.g. 2000 points per
        // second from offset 100 aims at 800.
        const qreal target = qBound(lo, m_offset + m_velocity * 0.35, hi);
        m_decelerating = true;
        animateTo(target, 600);
    }
}

void ScrollView::simulateFling(qreal dy)
{
    // Starting at global y 0 makes each dragTo position equal the distance moved so far.
    beginDrag(0);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        dragTo(dy * i / steps);
    // Moving fast as the finger lifts.
    m_velocity = dy < 0 ? 2000 : -2000;
    endDrag();
}

void ScrollView::simulateDrag(qreal dy)
{
    beginDrag(0);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        dragTo(dy * i / steps);
    // Zero velocity keeps endDrag from flinging, so only a refresh or a spring back from
    // overscroll can follow.
    m_velocity = 0;
    endDrag();
}

void ScrollView::headerStateChanged()
{
    if (!m_header)
        return;
    if (m_header->isRefreshing()) {
        // If the header is not fully shown, scroll until it is, e.g. from offset -20 to -60 minus
        // the caller's top inset.
        if (m_offset > -RefreshHeader::kHeight)
            animateTo(-topInset(), 250);
        else if (!m_dragging)
            settle();
    } else if (!m_dragging) {
        // When refreshing ends the range shrinks, so the list springs back unless the member still
        // holds it.
        settle();
    }
    placeControls();
}

void ScrollView::footerStateChanged()
{
    placeControls();
}

void ScrollView::checkFooterTrigger(bool userRelease)
{
    // Only a visible, automatic, idle footer can start, and never while the header refreshes.
    if (!m_footer || m_footer->isHidden() || !m_footer->automaticallyRefresh()
        || m_footer->state() != RefreshFooter::State::Idle)
        return;
    if (m_header && m_header->isRefreshing())
        return;
    const qreal vh = viewport()->height();
    // For content taller than the viewport less the top inset, the load starts once the footer is
    // wholly shown, with half a point of slack: viewport 600, content 1000, no bottom inset needs
    // offset 444 or more.
    if (topInset() + m_contentHeight > vh) {
        // The list fills the screen: load more once the footer is wholly in view.
        if (m_offset + vh >= m_contentHeight + RefreshFooter::kHeight + m_inset.bottom() - 0.5)
            m_footer->beginRefreshing();
    } else if (userRelease && m_offset >= -topInset() + 1) {
        // A short list: an upward drag asks for more.
        m_footer->beginRefreshing();
    }
}

bool ScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // Screens hide the footer while too few rows are listed; the range follows.
    if (watched == m_footer && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        relayout();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes the viewport height and so the range.
    relayout();
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    qreal dy = event->pixelDelta().y();
    // Without pixel deltas, one wheel notch of 120 units scrolls 60 points.
    if (dy == 0)
        dy = event->angleDelta().y() / 120.0 * 60.0;
    if (m_anim)
        m_anim->stop();
    // Wheel steps are clamped, so the wheel never overscrolls or bounces.
    const qreal target = qBound(minOffset(), m_offset - dy, maxOffset());
    applyOffset(target, true);
    event->accept();
}

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // A touch stops a fling where it is; that touch is no tap, but may drag on.
    m_caughtFling = m_anim && m_anim->state() == QAbstractAnimation::Running;
    if (m_caughtFling) {
        m_decelerating = false;
        m_anim->stop();
    }
    m_pressed = true;
    m_pressPos = event->position().toPoint();
    m_dragStartGlobalY = event->globalPosition().y();
    // Only a fresh touch gets press feedback; one that caught a fling gets none.
    if (!m_caughtFling)
        pressed(m_pressPos);
}

void ScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    const qreal y = event->globalPosition().y();
    if (!m_dragging) {
        if (qAbs(y - m_dragStartGlobalY) < kDragSlop)
            return;
        // The drag begins from the press position, not the current one, so the slop pixels are not
        // lost.
        beginDrag(m_dragStartGlobalY);
    }
    dragTo(y);
}

void ScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = false;
    if (m_dragging) {
        dragTo(event->globalPosition().y());
        endDrag();
        return;
    }
    pressCancelled();
    if (m_caughtFling) {
        // A touch that only stopped a fling puts the list back into range instead of tapping.
        settle();
        return;
    }
    // The footer ignores its own mouse events, so taps on it land here; they load only from Idle
    // and never reach tapped.
    if (m_footer && !m_footer->isHidden() && m_footer->geometry().contains(m_pressPos)) {
        if (m_footer->state() == RefreshFooter::State::Idle)
            m_footer->beginRefreshing();
        return;
    }
    // A release outside the viewport cancels the tap.
    if (viewport()->rect().contains(event->position().toPoint()))
        tapped(m_pressPos);
}
