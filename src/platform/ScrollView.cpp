/*
 * Keeps a scroll area's state as plain fields: the vertical offset, content inset, content height
 * and whether scrolling is enabled. The refresh header and footer are reparented into the
 * viewport, so they are drawn within the scrolled area. relayout hands off to layoutContent, which
 * TableView also defines.
 */
#include "ScrollView.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"

ScrollView::ScrollView(QWidget *parent) : QAbstractScrollArea(parent) {}
ScrollView::~ScrollView() = default;
// Only the y coordinate is kept; x and the animation flag are dropped.
void ScrollView::setContentOffset(const QPointF &o, bool) { m_offset = o.y(); }
// Width follows the viewport, height the stored value: a 375-wide viewport with height 1200 set
// gives 375×1200.
QSizeF ScrollView::contentSize() const { return {qreal(viewport()->width()), m_contentHeight}; }
void ScrollView::setContentInset(const QMargins &i) { m_inset = i; }
void ScrollView::setScrollEnabled(bool e) { m_scrollEnabled = e; }
void ScrollView::setShowsVerticalScrollIndicator(bool) {}
void ScrollView::setBackgroundColor(const QColor &) {}
QColor ScrollView::backgroundColor() const { return {}; }
void ScrollView::setRefreshHeader(RefreshHeader *h) { m_header = h; if (h) h->setParent(viewport()); }
void ScrollView::setRefreshFooter(RefreshFooter *f) { m_footer = f; if (f) f->setParent(viewport()); }
void ScrollView::simulateDrag(qreal) {}
void ScrollView::setContentHeight(qreal h) { m_contentHeight = h; }
void ScrollView::relayout() { layoutContent(); }
bool ScrollView::viewportEvent(QEvent *e) { return QAbstractScrollArea::viewportEvent(e); }
void ScrollView::scrollContentsBy(int, int) {}
void ScrollView::resizeEvent(QResizeEvent *e) { QAbstractScrollArea::resizeEvent(e); }
void ScrollView::wheelEvent(QWheelEvent *) {}
void ScrollView::mousePressEvent(QMouseEvent *) {}
void ScrollView::mouseMoveEvent(QMouseEvent *) {}
void ScrollView::mouseReleaseEvent(QMouseEvent *) {}
