#pragma once

#include "CellReusePool.h"

#include "IndexPath.h"
#include "ScrollView.h"
#include "WeakInterface.h"

#include <functional>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>
#include <vector>

class CollectionViewCell;
class CollectionViewDataSource;
class CollectionViewDelegate;

// A simple virtualised grid: items flow left to right and wrap; only items on
// screen exist as widgets.
class CollectionView : public ScrollView
{
    Q_OBJECT
public:
    explicit CollectionView(QWidget *parent = nullptr);
    ~CollectionView() override;

    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDelegate(CollectionViewDelegate *delegate);
    CollectionViewDelegate *delegate() const { return m_delegate.get(); }

    void reloadData();
    CollectionViewCell *dequeueReusableCell(const QString &identifier);
    void registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory);

    int numberOfSections() const { return int(m_sectionFirst.size()); }
    int numberOfItems(int section) const;
    QList<CollectionViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    CollectionViewCell *cellForItem(IndexPath indexPath) const;
    IndexPath indexPathForItemAt(const QPoint &viewportPos) const;
    QRectF rectForItem(IndexPath indexPath) const;
    void tapItem(IndexPath indexPath);

protected:
    void layoutContent() override;
    void tapped(const QPoint &pos) override;
    void pressed(const QPoint &pos) override;
    void pressCancelled() override;

private:
    void rebuildGeometry();
    void recycle(int index);
    int globalIndex(IndexPath ip) const;
    IndexPath indexPathOfGlobal(int index) const;

    // Held weakly: a destroyed data source or delegate is never asked.
    WeakInterfacePtr<CollectionViewDataSource> m_dataSource;
    WeakInterfacePtr<CollectionViewDelegate> m_delegate;
    std::vector<int> m_sectionFirst; // global index of each section's first item
    std::vector<int> m_sectionCount;
    std::vector<QRectF> m_rects;    // content rect of each item (global order)
    std::vector<qreal> m_maxBottom; // running maximum of item bottoms
    QMap<int, CollectionViewCell *> m_visible;
    CellReusePool<CollectionViewCell> m_pool;
    int m_pressed = -1;
    int m_layoutWidth = -1;
    bool m_inLayout = false;
    bool m_loadedOnce = false; // a list loads by itself when first laid out
};
