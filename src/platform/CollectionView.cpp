/*
 * Holds a collection view's data source, delegate and cell factories keyed by reuse identifier.
 * Layout, reloading, dequeuing, hit testing and taps do nothing. Queries answer empty: no items,
 * no visible cells, a null cell, an empty rect, and the index path {-1, -1} for any point.
 */
#include "CollectionView.h"
#include "CollectionViewCell.h"
#include "CollectionViewDataSource.h"
#include "CollectionViewDelegate.h"

CollectionView::CollectionView(QWidget *parent) : ScrollView(parent) {}
CollectionView::~CollectionView() = default;
void CollectionView::setDataSource(CollectionViewDataSource *d) { m_dataSource = d; }
void CollectionView::setDelegate(CollectionViewDelegate *d) { m_delegate = d; }
void CollectionView::reloadData() {}
CollectionViewCell *CollectionView::dequeueReusableCell(const QString &) { return nullptr; }
void CollectionView::registerCell(const QString &id, std::function<CollectionViewCell *()> f) { m_factories.insert(id, std::move(f)); }
int CollectionView::numberOfItems(int) const { return 0; }
QList<CollectionViewCell *> CollectionView::visibleCells() const { return {}; }
QList<IndexPath> CollectionView::indexPathsForVisibleItems() const { return {}; }
CollectionViewCell *CollectionView::cellForItem(IndexPath) const { return nullptr; }
// -1 in both places is what every point gets, since no item is ever laid out.
IndexPath CollectionView::indexPathForItemAt(const QPoint &) const { return {-1, -1}; }
QRectF CollectionView::rectForItem(IndexPath) const { return {}; }
void CollectionView::tapItem(IndexPath) {}
void CollectionView::layoutContent() {}
void CollectionView::tapped(const QPoint &) {}
void CollectionView::pressed(const QPoint &) {}
void CollectionView::pressCancelled() {}
