/*
 * The one callback a CollectionView delegate must implement: an item at an index path was
 * selected.
 */
#pragma once

#include "IndexPath.h"

class CollectionView;

class CollectionViewDelegate
{
public:
    virtual ~CollectionViewDelegate() = default;

    virtual void didSelectItem(CollectionView *view, IndexPath indexPath) = 0;
};
