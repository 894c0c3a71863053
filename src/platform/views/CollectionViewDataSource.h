#pragma once

#include "WeakInterface.h"

#include "IndexPath.h"

#include <QMarginsF>
#include <QSizeF>

class CollectionView;
class CollectionViewCell;

// What a CollectionView shows: items laid out left to right in rows that wrap.
class CollectionViewDataSource : public WeakInterface
{
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfSections() { return 1; }
    virtual int numberOfItems(int section) = 0;
    virtual CollectionViewCell *cellForItem(CollectionView *view, IndexPath indexPath) = 0;
    virtual QSizeF sizeForItem(IndexPath indexPath)
    {
        Q_UNUSED(indexPath)
        return {50, 50};
    }
    // Space between items of a row and between rows.
    virtual qreal interitemSpacing(int section)
    {
        Q_UNUSED(section)
        return 10;
    }
    virtual qreal lineSpacing(int section)
    {
        Q_UNUSED(section)
        return 10;
    }
    virtual QMarginsF insetForSection(int section)
    {
        Q_UNUSED(section)
        return {};
    }
};
