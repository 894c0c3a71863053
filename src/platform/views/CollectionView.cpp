/*
 * Lays items out in wrapping rows, section by section, and keeps each item's content rect in one
 * flat global order; widgets exist only for items that meet the viewport. rebuildGeometry asks the
 * data source for counts, sizes, spacings and insets and fills the parallel vectors
 * m_sectionFirst, m_sectionCount, m_rects and m_maxBottom. layoutContent searches those vectors
 * for the on-screen range, recycles cells that left it and asks the data source for the missing
 * ones, which it can take from the shared CellReusePool through dequeueReusableCell. Index paths
 * are turned into a global index, and back, for every lookup.
 */
#include "CollectionView.h"

#include "CollectionViewCell.h"
#include "CollectionViewDataSource.h"
#include "CollectionViewDelegate.h"

#include <algorithm>

CollectionView::CollectionView(QWidget *parent)
    : ScrollView(parent)
{
    setObjectName(QStringLiteral("collectionView"));
}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    m_delegate = delegate;
}

void CollectionView::registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory)
{
    m_pool.registerFactory(identifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &identifier)
{
    return m_pool.dequeue(identifier);
}

int CollectionView::numberOfItems(int section) const
{
    if (section < 0 || section >= int(m_sectionCount.size()))
        return 0;
    return m_sectionCount[size_t(section)];
}

int CollectionView::globalIndex(IndexPath ip) const
{
    if (ip.section < 0 || ip.section >= int(m_sectionFirst.size()))
        return -1;
    if (ip.row < 0 || ip.row >= m_sectionCount[size_t(ip.section)])
        return -1;
    return m_sectionFirst[size_t(ip.section)] + ip.row;
}

IndexPath CollectionView::indexPathOfGlobal(int index) const
{
    if (index < 0 || index >= int(m_rects.size()))
        return {-1, -1};
    // upper_bound finds the first section that starts after index, so the one before it is the
    // last section starting at or before it. Example: counts {3,0,2} give firsts {0,3,3}, and
    // index 3 gives s = 2, which is {2,0}.
    const auto it = std::upper_bound(m_sectionFirst.begin(), m_sectionFirst.end(), index);
    int s = int(it - m_sectionFirst.begin()) - 1;
    // Skip empty sections that share the same first index.
    while (s > 0 && m_sectionCount[size_t(s)] == 0)
        --s;
    return {s, index - m_sectionFirst[size_t(s)]};
}

void CollectionView::rebuildGeometry()
{
    m_sectionFirst.clear();
    m_sectionCount.clear();
    m_rects.clear();
    m_maxBottom.clear();
    const qreal width = viewport()->width();
    m_layoutWidth = viewport()->width();
    qreal y = 0;
    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSections()) : 0;
    for (int s = 0; s < sections; ++s) {
        const QMarginsF inset = m_dataSource->insetForSection(s);
        const qreal inter = m_dataSource->interitemSpacing(s);
        const qreal line = m_dataSource->lineSpacing(s);
        const int count = qMax(0, m_dataSource->numberOfItems(s));
        m_sectionFirst.push_back(int(m_rects.size()));
        m_sectionCount.push_back(count);
        y += inset.top();
        qreal x = inset.left();
        qreal lineTop = y;
        qreal lineHeight = 0;
        for (int i = 0; i < count; ++i) {
            const QSizeF size = m_dataSource->sizeForItem({s, i}).expandedTo(QSizeF(0, 0));
            if (x > inset.left() && x + size.width() > width - inset.right()) {
                lineTop += lineHeight + line;
                x = inset.left();
                lineHeight = 0;
            }
            m_rects.emplace_back(x, lineTop, size.width(), size.height());
            const qreal bottom = lineTop + size.height();
            // A running maximum never decreases, which lets layoutContent binary-search it even
            // when items on one line differ in height.
            m_maxBottom.push_back(m_maxBottom.empty() ? bottom : qMax(m_maxBottom.back(), bottom));
            x += size.width() + inter;
            lineHeight = qMax(lineHeight, size.height());
        }
        // An empty section adds only its top and bottom insets.
        if (count > 0)
            y = lineTop + lineHeight;
        y += inset.bottom();
    }
    setContentHeight(y);
}

void CollectionView::recycle(int index)
{
    if (CollectionViewCell *cell = m_visible.take(index))
        m_pool.recycle(cell);
}

void CollectionView::layoutContent()
{
    // A nested call, made while cells are being created or placed, returns at once.
    if (m_inLayout)
        return;
    m_inLayout = true;
    // The first layout with a data source builds the geometry without needing reloadData.
    if (!m_loadedOnce && m_dataSource) {
        m_loadedOnce = true;
        rebuildGeometry();
    }
    // Wrapping depends on the width, so any change of viewport width rebuilds every rect.
    if (m_layoutWidth != viewport()->width() && m_dataSource) {
        rebuildGeometry();
    }
    const qreal viewTop = contentOffset().y();
    const qreal viewBottom = viewTop + viewport()->height();
    // Item tops never decrease along the flow; bottoms are searched through
    // their running maximum.
    const int first = int(std::upper_bound(m_maxBottom.begin(), m_maxBottom.end(), viewTop) - m_maxBottom.begin());
    int end = first;
    while (end < int(m_rects.size()) && m_rects[size_t(end)].top() < viewBottom)
        ++end;

    // Only the ends of the range on screen can fall off.
    while (!m_visible.isEmpty() && m_visible.firstKey() < first)
        recycle(m_visible.firstKey());
    while (!m_visible.isEmpty() && m_visible.lastKey() >= end)
        recycle(m_visible.lastKey());
    for (int index = first; index < end; ++index) {
        const QRectF r = m_rects[size_t(index)];
        // A short item in the range can still end above the viewport next to a taller earlier one,
        // so it is not shown.
        if (r.bottom() <= viewTop) {
            recycle(index);
            continue;
        }
        CollectionViewCell *cell = m_visible.value(index);
        if (!cell) {
            cell = m_dataSource ? m_dataSource->cellForItem(this, indexPathOfGlobal(index)) : nullptr;
            if (!cell)
                cell = new CollectionViewCell;
            // The data source may return a cell it took some other way while it still waited in
            // the pool, or one shown at another index; both links are removed so that one widget
            // never fills two places.
            m_pool.forget(cell);
            for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
                if (it.value() == cell) {
                    m_visible.erase(it);
                    break;
                }
            }
            if (cell->parentWidget() != viewport())
                cell->setParent(viewport());
            m_visible.insert(index, cell);
        }
        // Content coordinates become viewport coordinates by subtracting viewTop. Example: rect
        // (0,100,50,50) at viewTop 80 gives corners (0,20) and (49,69), which is 50×50, since a
        // QRect built from two points includes its bottom-right corner.
        const QRect geometry(QPoint(qRound(r.left()), qRound(r.top() - viewTop)),
                             QPoint(qRound(r.right()) - 1, qRound(r.bottom() - viewTop) - 1));
        cell->setGeometry(geometry);
        cell->show();
    }
    m_inLayout = false;
}

void CollectionView::reloadData()
{
    // Every visible cell returns to the pool first so the new data can reuse it.
    while (!m_visible.isEmpty())
        recycle(m_visible.firstKey());
    m_pressed = -1;
    m_loadedOnce = true;
    rebuildGeometry();
    relayout();
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    return m_visible.values();
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    QList<IndexPath> out;
    for (int index : m_visible.keys())
        out.append(indexPathOfGlobal(index));
    return out;
}

CollectionViewCell *CollectionView::cellForItem(IndexPath indexPath) const
{
    return m_visible.value(globalIndex(indexPath), nullptr);
}

IndexPath CollectionView::indexPathForItemAt(const QPoint &viewportPos) const
{
    // The hit test looks only at visible items and works in content coordinates.
    const QPointF p(viewportPos.x(), viewportPos.y() + contentOffset().y());
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (m_rects[size_t(it.key())].contains(p))
            return indexPathOfGlobal(it.key());
    }
    return {-1, -1};
}

QRectF CollectionView::rectForItem(IndexPath indexPath) const
{
    const int index = globalIndex(indexPath);
    return index < 0 ? QRectF() : m_rects[size_t(index)];
}

void CollectionView::tapItem(IndexPath indexPath)
{
    if (globalIndex(indexPath) < 0)
        return;
    if (m_delegate)
        m_delegate->didSelectItem(this, indexPath);
}

void CollectionView::pressed(const QPoint &pos)
{
    // No item under the finger gives -1, and looking up -1 in m_visible yields null.
    m_pressed = globalIndex(indexPathForItemAt(pos));
    if (CollectionViewCell *cell = m_visible.value(m_pressed, nullptr))
        cell->setHighlighted(true);
}

void CollectionView::pressCancelled()
{
    if (CollectionViewCell *cell = m_visible.value(m_pressed, nullptr))
        cell->setHighlighted(false);
    m_pressed = -1;
}

void CollectionView::tapped(const QPoint &pos)
{
    const IndexPath ip = indexPathForItemAt(pos);
    // A negative section means the tap hit no item.
    if (ip.section >= 0)
        tapItem(ip);
}
