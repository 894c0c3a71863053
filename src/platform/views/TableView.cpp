/*
 * Lays out a virtualised, sectioned list. rebuildGeometry asks the data source for counts and
 * heights and stores each row's top and bottom in content coordinates, next to each section's
 * header and footer spans. layoutContent binary-searches those arrays for the rows on screen,
 * hands cells that left that range to the reuse pool and asks makeCell only for rows that arrived;
 * it then places section header and footer views, pinning plain-style headers. Cells are keyed by
 * a flat global row number across sections, which globalRow and indexPathOfGlobal translate.
 * Selection, highlighting and long-press timing are driven from the ScrollView press and tap
 * hooks.
 */
#include "TableView.h"

#include "Dispatch.h"
#include "TableViewCell.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"

#include <QImage>

#include <algorithm>
#include <utility>

TableView::TableView(Style style, QWidget *parent)
    : ScrollView(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("tableView"));
    if (style == Style::Grouped)
        setBackgroundColor(QColor(239, 239, 244));
    // m_delegate is weak, so this check also skips a delegate that has since been destroyed.
    connect(this, &ScrollView::contentOffsetChanged, this, [this] {
        if (m_delegate)
            m_delegate->didScroll(this);
    });
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
}

void TableView::registerCell(const QString &identifier, std::function<TableViewCell *()> factory)
{
    m_pool.registerFactory(identifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    return m_pool.dequeue(identifier);
}

void TableView::prepareCells(const QString &identifier, int count, const std::function<void(TableViewCell *)> &sample)
{
    QList<TableViewCell *> made;
    // Stops early once the pool returns nullptr for the identifier, so fewer than count cells may
    // be prepared.
    for (int i = 0; i < count; ++i) {
        TableViewCell *cell = m_pool.dequeue(identifier);
        if (!cell)
            break;
        // A cell not yet under the viewport is new to the table, so it is counted once here;
        // pooled cells already parented are not counted again.
        if (cell->parentWidget() != viewport()) {
            ++m_createdCells;
            cell->setParent(viewport());
        }
        made.append(cell);
    }
    if (made.isEmpty())
        return;
    TableViewCell *first = made.constFirst();
    // A real row's width and at least 44 high, so a fresh cell of zero height still draws its
    // content; a 30-high cell becomes 44.
    first->resize(viewport()->width(), std::max(first->height(), 44));
    if (sample)
        sample(first);
    // One drawing loads what every cell of the kind draws with.
    QImage scratch(first->size(), QImage::Format_ARGB32_Premultiplied);
    // The image is thrown away; only the side effects of drawing matter.
    first->render(&scratch);
    // Every prepared cell, drawn or not, goes back to the pool for the first rows to dequeue.
    for (TableViewCell *cell : std::as_const(made))
        m_pool.recycle(cell);
}

int TableView::numberOfRows(int section) const
{
    // An out-of-range section counts as having no rows rather than failing.
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return m_sections[size_t(section)].rowCount;
}

// E.g. section 1 whose first global row is 3: row 2 maps to 5. Any out-of-range section or row
// gives -1.
int TableView::globalRow(IndexPath ip) const
{
    if (ip.section < 0 || ip.section >= int(m_sections.size()))
        return -1;
    const Section &s = m_sections[size_t(ip.section)];
    if (ip.row < 0 || ip.row >= s.rowCount)
        return -1;
    return s.firstRow + ip.row;
}

// Inverse of globalRow through the per-row section table; -1, the "nothing selected" value, maps
// to {-1,-1}.
IndexPath TableView::indexPathOfGlobal(int g) const
{
    if (g < 0 || g >= int(m_rowSection.size()))
        return {-1, -1};
    const int s = m_rowSection[size_t(g)];
    return {s, g - m_sections[size_t(s)].firstRow};
}

void TableView::rebuildGeometry()
{
    // Data sources may touch the table while answering (hide the footer, ...).
    const bool wasRebuilding = m_rebuilding;
    // While set, layoutContent returns at once, so a data source that touches the table mid-answer
    // does not lay out over half-built arrays.
    m_rebuilding = true;
    m_sections.clear();
    m_rowTop.clear();
    m_rowBottom.clear();
    m_rowSection.clear();

    // y walks down the content in order: table header, then each section's header, rows and
    // footer, then the table footer. E.g. a 100 header, a 20 section header and two 44 rows put
    // the rows at 120–164 and 164–208.
    qreal y = 0;
    if (m_tableHeader)
        y += m_tableHeader->height();
    m_sectionsTop = y;
    // A missing data source or a negative count gives an empty table.
    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSections()) : 0;
    m_sections.resize(size_t(sections));
    for (int s = 0; s < sections; ++s) {
        Section &sec = m_sections[size_t(s)];
        sec.headerTop = y;
        // Heights are clamped at zero so the top and bottom arrays never decrease, which the
        // binary searches in layoutContent and indexPathForRowAt rely on.
        sec.headerHeight = qMax<qreal>(0, m_dataSource->heightForHeader(s));
        y += sec.headerHeight;
        // Rows pushed so far, so the section's rows get consecutive global numbers.
        sec.firstRow = int(m_rowTop.size());
        sec.rowCount = qMax(0, m_dataSource->numberOfRows(s));
        for (int r = 0; r < sec.rowCount; ++r) {
            m_rowTop.push_back(y);
            y += qMax<qreal>(0, m_dataSource->heightForRow({s, r}));
            m_rowBottom.push_back(y);
            m_rowSection.push_back(s);
        }
        sec.footerTop = y;
        sec.footerHeight = qMax<qreal>(0, m_dataSource->heightForFooter(s));
        y += sec.footerHeight;
    }
    if (m_tableFooter)
        y += m_tableFooter->height();
    setContentHeight(y);
    // The saved value is restored rather than false, so a rebuild started inside another rebuild's
    // data-source call leaves the outer flag set.
    m_rebuilding = wasRebuilding;
}

void TableView::rebuildKeepingSectionViews()
{
    // Copied first because rebuildGeometry clears m_sections, taking the section views and asked
    // flags with it.
    std::vector<Section> old = m_sections;
    rebuildGeometry();
    if (old.size() != m_sections.size()) {
        // The sections changed under the table: their views belong to no section now.
        dropSectionViews(old);
        // Those views are being deleted, so no earlier section range is left to hide.
        m_shownSections = {0, 0};
        return;
    }
    for (size_t i = 0; i < m_sections.size(); ++i) {
        m_sections[i].headerView = old[i].headerView;
        m_sections[i].footerView = old[i].footerView;
        // The asked flags travel too, so a section that answered nullptr is not asked again.
        m_sections[i].headerAsked = old[i].headerAsked;
        m_sections[i].footerAsked = old[i].footerAsked;
    }
}

void TableView::dropSectionViews(std::vector<Section> &sections)
{
    for (Section &s : sections) {
        for (QPointer<QWidget> *view : {&s.headerView, &s.footerView}) {
            // Hidden at once because deleteLater only deletes when control returns to the event
            // loop.
            if (*view) {
                (*view)->hide();
                (*view)->deleteLater();
            }
        }
    }
}

void TableView::recycle(int g)
{
    // take removes the row from the on-screen map; a row with no cell does nothing.
    if (TableViewCell *cell = m_visible.take(g))
        m_pool.recycle(cell);
}

TableViewCell *TableView::makeCell(int g)
{
    const IndexPath ip = indexPathOfGlobal(g);
    TableViewCell *cell = m_dataSource ? m_dataSource->cellForRow(this, ip) : nullptr;
    if (!cell) {
        // A data source that gives no cell gets an empty row rather than a crash.
        cell = new TableViewCell;
    }
    // The same widget may come back for another row (a screen keeping its own cells).
    m_pool.forget(cell);
    // If that widget is still listed under another row, that entry is dropped so m_visible never
    // holds one widget under two rows.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        if (it.value() == cell) {
            m_visible.erase(it);
            break;
        }
    }
    // Counted only when the widget first joins the viewport, matching prepareCells.
    if (cell->parentWidget() != viewport()) {
        ++m_createdCells;
        cell->setParent(viewport());
    }
    // A reused cell may carry its previous row's selection and separator settings, so the table's
    // current ones are applied each time.
    cell->setSelected(g == m_selected);
    cell->setSeparatorVisible(m_separatorStyle == SeparatorStyle::SingleLine);
    cell->setSeparatorInset(m_separatorInset);
    return cell;
}

void TableView::placeSectionView(Section &s, bool header, qreal top, qreal height, qreal viewTop, qreal viewBottom)
{
    QPointer<QWidget> &view = header ? s.headerView : s.footerView;
    bool &asked = header ? s.headerAsked : s.footerAsked;
    if (header && m_style == Style::Plain) {
        // Plain lists keep a section's header pinned to the top while its rows
        // scroll under it, until the next section pushes it away.
        // The pin sits at the top of the content area, below any top inset.
        const qreal sectionEnd = s.footerTop + s.footerHeight;
        // E.g. header at 100, height 20, section ending at 400, viewTop 250, no inset: top =
        // max(100, min(250, 380)) = 250, pinned. At viewTop 390 the min gives 380, so the header
        // rides up with the section's end.
        top = qMax(top, qMin(viewTop + topInset(), sectionEnd - height));
    }
    // A zero-height header or footer never counts as on screen.
    const bool onScreen = height > 0 && top < viewBottom && top + height > viewTop;
    if (!onScreen) {
        if (view)
            view->hide();
        return;
    }
    // Each side of a section is asked once, when first on screen; a nullptr answer is remembered
    // through the flag until reloadData drops the sections.
    if (!asked) {
        asked = true;
        // The section index comes from the element's position, so s must be an element of
        // m_sections; layoutContent only calls this when a data source is set.
        const int section = int(&s - m_sections.data());
        QWidget *w = header ? m_dataSource->viewForHeader(section) : m_dataSource->viewForFooter(section);
        if (w) {
            // Reparenting under the viewport makes the table own the returned view.
            w->setParent(viewport());
            view = w;
        }
    }
    if (view) {
        // Top and bottom edges are rounded separately and subtracted, so adjoining views and rows
        // meet without gaps or overlaps.
        const int y0 = qRound(top - viewTop);
        view->setGeometry(0, y0, viewport()->width(), qRound(top + height - viewTop) - y0);
        view->show();
        // Raised so a pinned header stays above cells scrolling under it.
        view->raise();
    }
}

void TableView::layoutContent()
{
    // Guards re-entry while a layout is running, and layout during a rebuild.
    if (m_inLayout || m_rebuilding)
        return;
    m_inLayout = true;
    // A list loads by itself on its first layout once it has a data source; reloadData sets the
    // flag so this is not repeated.
    if (!m_loadedOnce && m_dataSource) {
        m_loadedOnce = true;
        rebuildGeometry();
    }
    const qreal viewTop = contentOffset().y();
    const qreal viewBottom = viewTop + viewport()->height();
    const int w = viewport()->width();

    if (m_tableHeader) {
        // The table header starts at content y 0 and moves with the scroll offset.
        m_tableHeader->setGeometry(0, qRound(-viewTop), w, m_tableHeader->height());
        m_tableHeader->show();
    }
    if (m_tableFooter) {
        const qreal top = footerTop() - m_tableFooter->height();
        m_tableFooter->setGeometry(0, qRound(top - viewTop), w, m_tableFooter->height());
        m_tableFooter->show();
    }

    // Rows on screen: the first whose bottom is below the top edge, up to the
    // first whose top is at or below the bottom edge.
    const auto firstIt = std::upper_bound(m_rowBottom.begin(), m_rowBottom.end(), viewTop);
    const auto endIt = std::lower_bound(m_rowTop.begin(), m_rowTop.end(), viewBottom);
    // E.g. 44-high rows from 0, viewTop 50, viewBottom 150: the first bottom above 50 is row 1
    // (88), the first top at or past 150 is row 4 (176), so rows 1–3 are laid out.
    const int first = int(firstIt - m_rowBottom.begin());
    // qMax keeps the range from going negative.
    const int end = qMax(first, int(endIt - m_rowTop.begin()));

    // Rows on screen form one range: only its ends can fall off.
    while (!m_visible.isEmpty() && m_visible.firstKey() < first)
        recycle(m_visible.firstKey());
    while (!m_visible.isEmpty() && m_visible.lastKey() >= end)
        recycle(m_visible.lastKey());
    // Rows already shown keep their widget; only newly arrived rows reach makeCell and the data
    // source.
    for (int g = first; g < end; ++g) {
        TableViewCell *cell = m_visible.value(g);
        if (!cell) {
            cell = makeCell(g);
            m_visible.insert(g, cell);
        }
        const int y0 = qRound(m_rowTop[size_t(g)] - viewTop);
        const int y1 = qRound(m_rowBottom[size_t(g)] - viewTop);
        cell->setGeometry(0, y0, w, y1 - y0);
        cell->show();
    }

    // Section headers and footers on screen (asked for when first needed).
    if (m_dataSource && !m_sections.empty()) {
        auto endOf = [](const Section &s) { return s.footerTop + s.footerHeight; };
        const int sectionCount = int(m_sections.size());
        // Section ends grow down the content, so partition_point finds the first section not
        // wholly above the view.
        const int firstSection = int(std::partition_point(m_sections.begin(), m_sections.end(),
                                                          [&](const Section &s) { return endOf(s) <= viewTop; })
                                     - m_sections.begin());
        int endSection = firstSection;
        // Sections continue until one's header starts at or below the bottom edge.
        for (; endSection < sectionCount && m_sections[size_t(endSection)].headerTop < viewBottom; ++endSection) {
            Section &s = m_sections[size_t(endSection)];
            placeSectionView(s, true, s.headerTop, s.headerHeight, viewTop, viewBottom);
            placeSectionView(s, false, s.footerTop, s.footerHeight, viewTop, viewBottom);
        }
        // Sections on screen form one range too: hide the views of those that left it.
        for (int index = m_shownSections.first; index < qMin(m_shownSections.second, sectionCount); ++index) {
            if (index >= firstSection && index < endSection)
                continue;
            Section &s = m_sections[size_t(index)];
            if (s.headerView)
                s.headerView->hide();
            if (s.footerView)
                s.footerView->hide();
        }
        // Recorded so the next layout hides only views of sections that leave this range.
        m_shownSections = {firstSection, endSection};
    }
    m_inLayout = false;
}

void TableView::reloadData()
{
    // Cells go back to the pool before the arrays change, while their global rows still mean
    // something.
    while (!m_visible.isEmpty())
        recycle(m_visible.firstKey());
    // Section views are deleted, so the data source is asked for them again when they come on
    // screen.
    dropSectionViews(m_sections);
    m_shownSections = {0, 0};
    // Global row numbers may name different rows after the reload, so selection and pressed row
    // are cleared.
    m_selected = -1;
    m_pressedRow = -1;
    m_loadedOnce = true;
    rebuildGeometry();
    relayout();
}

void TableView::reloadRows(const QList<IndexPath> &rows)
{
    // Heights may have changed; counts must not have.
    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSections()) : 0;
    // Any change in section or row count falls back to a full reloadData.
    bool sameShape = sections == int(m_sections.size());
    for (int s = 0; sameShape && s < sections; ++s) {
        const int n = qMax(0, m_dataSource->numberOfRows(s));
        sameShape = n == m_sections[size_t(s)].rowCount;
    }
    if (!sameShape) {
        reloadData();
        return;
    }
    // Only heights may differ here, so section views and asked flags are kept.
    rebuildKeepingSectionViews();
    // Recycling a listed row that is on screen makes the relayout ask the data source for it
    // afresh; off-screen or invalid rows need nothing.
    for (const IndexPath &ip : rows) {
        const int g = globalRow(ip);
        if (g >= 0 && m_visible.contains(g))
            recycle(g);
    }
    relayout();
}

QList<TableViewCell *> TableView::visibleCells() const
{
    // QMap keeps keys sorted, so cells come in global row order.
    return m_visible.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> out;
    for (int g : m_visible.keys())
        out.append(indexPathOfGlobal(g));
    return out;
}

TableViewCell *TableView::cellForRow(IndexPath indexPath) const
{
    // An invalid path gives -1, which is never a key, so the result is nullptr.
    return m_visible.value(globalRow(indexPath), nullptr);
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    // A linear scan of the on-screen cells; a cell not shown gives {-1,-1}.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return indexPathOfGlobal(it.key());
    }
    return {-1, -1};
}

IndexPath TableView::indexPathForRowAt(const QPoint &viewportPos) const
{
    const qreal y = viewportPos.y() + contentOffset().y();
    const auto it = std::upper_bound(m_rowBottom.begin(), m_rowBottom.end(), y);
    const int g = int(it - m_rowBottom.begin());
    // upper_bound picks the first row ending below y; a top still below y means the point lies in
    // a header, footer or past the last row. E.g. row 0 at 0–44, footer 44–64, row 1 at 64–108: y
    // 50 finds row 1, top 64 > 50, so none.
    if (g >= int(m_rowTop.size()) || m_rowTop[size_t(g)] > y)
        return {-1, -1};
    return indexPathOfGlobal(g);
}

QRectF TableView::rectForRow(IndexPath indexPath) const
{
    const int g = globalRow(indexPath);
    if (g < 0)
        return {};
    return QRectF(0, m_rowTop[size_t(g)], viewport()->width(), m_rowBottom[size_t(g)] - m_rowTop[size_t(g)]);
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const Section &s = m_sections[size_t(section)];
    return QRectF(0, s.headerTop, viewport()->width(), s.headerHeight);
}

void TableView::scrollToRow(IndexPath indexPath, ScrollPosition position, bool animated)
{
    const QRectF r = rectForRow(indexPath);
    // A zero-sized valid row also gives a null rect, so only an invalid global row returns here.
    if (r.isNull() && globalRow(indexPath) < 0)
        return;
    const qreal vh = viewport()->height();
    const qreal current = contentOffset().y();
    qreal target = current;
    switch (position) {
    case ScrollPosition::Top: target = r.top(); break;
    // E.g. a row at 400–444 in a 300-high viewport: 422 - 150 = 272.
    case ScrollPosition::Middle: target = r.center().y() - vh / 2; break;
    case ScrollPosition::Bottom: target = r.bottom() - vh; break;
    case ScrollPosition::None:
        // None scrolls only as far as needed to show the whole row, and not at all if it is
        // already fully visible.
        if (r.top() < current)
            target = r.top();
        else if (r.bottom() > current + vh)
            target = r.bottom() - vh;
        break;
    }
    setContentOffset(QPointF(0, target), animated);
}

void TableView::selectRow(IndexPath indexPath)
{
    const int g = globalRow(indexPath);
    if (g < 0)
        return;
    // Single selection: the previous row's cell, if on screen, is cleared; off-screen cells get
    // their state in makeCell.
    if (m_selected >= 0 && m_selected != g) {
        if (TableViewCell *old = m_visible.value(m_selected))
            old->setSelected(false);
    }
    m_selected = g;
    if (TableViewCell *cell = m_visible.value(g))
        cell->setSelected(true);
}

void TableView::deselectRow(IndexPath indexPath, bool)
{
    const int g = globalRow(indexPath);
    // Only the selected row can be deselected; the animated flag is ignored.
    if (g < 0 || g != m_selected)
        return;
    if (TableViewCell *cell = m_visible.value(g))
        cell->setSelected(false);
    m_selected = -1;
}

IndexPath TableView::indexPathForSelectedRow() const
{
    return indexPathOfGlobal(m_selected);
}

void TableView::tapRow(IndexPath indexPath)
{
    // An invalid path neither selects nor reaches the delegate.
    if (globalRow(indexPath) < 0)
        return;
    selectRow(indexPath);
    if (m_delegate)
        m_delegate->didSelectRow(this, indexPath);
}

void TableView::setTableHeaderView(QWidget *view)
{
    replaceAccessoryView(m_tableHeader, view);
}

void TableView::setTableFooterView(QWidget *view)
{
    replaceAccessoryView(m_tableFooter, view);
}

void TableView::replaceAccessoryView(QPointer<QWidget> &slot, QWidget *view)
{
    // Re-setting the same view returns early so it is not deleted.
    if (slot == view)
        return;
    // The former view is owned by the table and deleted later.
    if (slot)
        slot->deleteLater();
    slot = view;
    if (view) {
        view->setParent(viewport());
        // A view given an explicit size keeps it; otherwise it takes the viewport width and its
        // size-hint height.
        if (!view->testAttribute(Qt::WA_Resized))
            view->resize(viewport()->width(), view->sizeHint().height());
        view->show();
    }
    // A header's height shifts every row's y, so geometry is rebuilt while section views stay.
    rebuildKeepingSectionViews();
    relayout();
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    // Cells off screen pick up the style in makeCell.
    for (TableViewCell *cell : std::as_const(m_visible))
        cell->setSeparatorVisible(style == SeparatorStyle::SingleLine);
}

void TableView::setSeparatorInset(int left)
{
    m_separatorInset = left;
    for (TableViewCell *cell : std::as_const(m_visible))
        cell->setSeparatorInset(left);
}

void TableView::pressed(const QPoint &pos)
{
    const IndexPath ip = indexPathForRowAt(pos);
    // A press outside any row leaves -1, whose lookup gives no cell.
    m_pressedRow = globalRow(ip);
    if (TableViewCell *cell = m_visible.value(m_pressedRow, nullptr))
        cell->setHighlighted(true);
    m_longPressFired = false;
    if (ip.section < 0)
        return;
    // Held still (no drag, no release) long enough: a long press of that row.
    const quint64 generation = ++m_longPressGeneration;
    Dispatch::after(kLongPressMs, this, [this, generation, ip] {
        if (generation != m_longPressGeneration || m_pressedRow < 0)
            return;
        // Marks the press as used so the following tap does not also select the row.
        m_longPressFired = true;
        if (m_delegate)
            m_delegate->didLongPressRow(this, ip);
    });
}

void TableView::pressCancelled()
{
    // Disarms any pending long-press timer by making its generation stale.
    ++m_longPressGeneration;
    if (TableViewCell *cell = m_visible.value(m_pressedRow, nullptr))
        cell->setHighlighted(false);
    m_pressedRow = -1;
}

void TableView::tapped(const QPoint &pos)
{
    // exchange clears the flag, so a long press swallows just the one following tap.
    if (std::exchange(m_longPressFired, false))
        return;
    const IndexPath ip = indexPathForRowAt(pos);
    if (ip.section >= 0)
        tapRow(ip);
}
