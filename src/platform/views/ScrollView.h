#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QMargins>
#include <QPointer>
#include <QPointF>
#include <QTimer>

#include "RefreshFooter.h"
#include "RefreshHeader.h"

class QVariantAnimation;

// Shared scrolling of the table and the grid: a content offset that may go past
// the edges while the member drags (pull-to-refresh), kinetic flicks, wheel
// scrolling, and the pull-to-refresh header and load-more footer.
class ScrollView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    QPointF contentOffset() const { return {0, m_offset}; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    qreal contentHeight() const { return m_contentHeight; }
    QSizeF contentSize() const;
    // Extra room above and below the content (the refreshing header uses the top).
    QMargins contentInset() const { return m_inset; }
    void setContentInset(const QMargins &inset);

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    void setShowsVerticalScrollIndicator(bool shows);
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool isDragging() const { return m_dragging; }

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;

    // Takes ownership; replaces (and deletes) an earlier one.
    void setRefreshHeader(RefreshHeader *header);
    RefreshHeader *refreshHeader() const { return m_header; }
    void setRefreshFooter(RefreshFooter *footer);
    RefreshFooter *refreshFooter() const { return m_footer; }

    // Distance past the top at which a pull starts the header's refreshing.
    static constexpr int kPullThreshold = 60;

    // Test hooks for a member's drag: starts, moves by `dy` (positive: finger
    // moves down, the list follows), and lets go.
    void simulateDrag(qreal dy);

    // Test hook: a quick drag by `dy` that lets go while moving, so the list
    // goes on by itself and slows to a stop.
    void simulateFling(qreal dy);

signals:
    void contentOffsetChanged(QPointF offset);
    // The list has come to rest after it went on by itself past the end of a
    // drag (a flick, or its return from past an edge).
    void didEndDecelerating();

protected:
    // Subclasses place their widgets for the current offset.
    virtual void layoutContent() = 0;
    // The top inset in force: the caller's plus the refreshing header's.
    qreal topInset() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Subclasses call this after recomputing their content height.
    void setContentHeight(qreal height);
    // Height of the list's own content before the footer control.
    qreal footerTop() const { return m_contentHeight; }
    void relayout();

    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A press-and-release without a drag at viewport position `pos`.
    virtual void tapped(const QPoint &pos) { Q_UNUSED(pos) }
    virtual void pressed(const QPoint &pos) { Q_UNUSED(pos) }
    virtual void pressCancelled() {}

private:
    friend class RefreshHeader;
    friend class RefreshFooter;

    qreal minOffset() const;
    qreal maxOffset() const;
    void applyOffset(qreal offset, bool fromUser);
    void updateIndicator();
    void placeControls();
    void beginDrag(qreal globalY);
    void dragTo(qreal globalY);
    void endDrag();
    void animateTo(qreal target, int ms);
    void settle();
    void decelerationEnded();
    void headerStateChanged();
    void footerStateChanged();
    void checkFooterTrigger(bool userRelease);

    qreal footerHeight() const;

    qreal m_offset = 0;
    qreal m_contentHeight = 0;
    QMargins m_inset;
    QWidget *m_indicator = nullptr;
    QTimer m_indicatorTimer;
    bool m_showsIndicator = true;
    bool m_scrollEnabled = true;
    bool m_bounces = true;

    bool m_pressed = false;
    bool m_dragging = false;
    bool m_caughtFling = false;
    bool m_decelerating = false;
    QPoint m_pressPos;
    qreal m_dragStartGlobalY = 0;
    qreal m_dragStartOffset = 0;
    qreal m_lastY = 0;
    qreal m_velocity = 0; // points per second, positive when the offset grows
    QElapsedTimer m_moveClock;
    QVariantAnimation *m_anim = nullptr;

    QPointer<RefreshHeader> m_header;
    QPointer<RefreshFooter> m_footer;
};
