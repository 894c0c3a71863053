/*
 * A ScrollView that shows rows grouped by section, with each row described by an IndexPath. It
 * keeps the style given at construction, the data source and delegate, the table header and footer
 * views, the separator style, and a factory per reuse identifier used to make cells. Queries that
 * find no row answer {-1, -1}.
 */
#include "TableView.h"
#include "TableViewCell.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"

TableView::TableView(Style style, QWidget *parent) : ScrollView(parent), m_style(style) {}
TableView::~TableView() = default;
void TableView::setDataSource(TableViewDataSource *d) { m_dataSource = d; }
void TableView::setDelegate(TableViewDelegate *d) { m_delegate = d; }
void TableView::reloadData() {}
void TableView::reloadRows(const QList<IndexPath> &) {}
TableViewCell *TableView::dequeueReusableCell(const QString &) { return nullptr; }
// Inserting under an identifier that is already present replaces its earlier factory.
void TableView::registerCell(const QString &id, std::function<TableViewCell *()> f) { m_factories.insert(id, std::move(f)); }
int TableView::numberOfRows(int) const { return 0; }
QList<TableViewCell *> TableView::visibleCells() const { return {}; }
QList<IndexPath> TableView::indexPathsForVisibleRows() const { return {}; }
TableViewCell *TableView::cellForRow(IndexPath) const { return nullptr; }
// {-1, -1} is the no-row answer, as also returned by the point and selection lookups.
IndexPath TableView::indexPathForCell(const TableViewCell *) const { return {-1, -1}; }
IndexPath TableView::indexPathForRowAt(const QPoint &) const { return {-1, -1}; }
QRectF TableView::rectForRow(IndexPath) const { return {}; }
QRectF TableView::rectForHeader(int) const { return {}; }
void TableView::scrollToRow(IndexPath, ScrollPosition, bool) {}
void TableView::selectRow(IndexPath) {}
void TableView::deselectRow(IndexPath, bool) {}
IndexPath TableView::indexPathForSelectedRow() const { return {-1, -1}; }
void TableView::tapRow(IndexPath) {}
void TableView::setTableHeaderView(QWidget *v) { m_tableHeader = v; }
void TableView::setTableFooterView(QWidget *v) { m_tableFooter = v; }
void TableView::setSeparatorStyle(SeparatorStyle s) { m_separatorStyle = s; }
void TableView::layoutContent() {}
void TableView::tapped(const QPoint &) {}
void TableView::pressed(const QPoint &) {}
void TableView::pressCancelled() {}
// Passes every event on to ScrollView's own filter without handling it here.
bool TableView::eventFilter(QObject *w, QEvent *e) { return ScrollView::eventFilter(w, e); }
