/*
 * Receives item selections from a CollectionView, which holds it weakly.
 */
#pragma once

#include "WeakInterface.h"

#include "IndexPath.h"

class CollectionView;

class CollectionViewDelegate : public WeakInterface
{
public:
    virtual ~CollectionViewDelegate() = default;

    virtual void didSelectItem(CollectionView *view, IndexPath indexPath) = 0;
};
