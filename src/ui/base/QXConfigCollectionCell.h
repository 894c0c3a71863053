#pragma once

#include "CollectionViewCell.h"
#include "IndexPath.h"

#include <functional>

class CollectionView;

// Base of the grid cells with class operations for registration, all empty
// in the base; subclasses hide them with their own.
class QXConfigCollectionCell : public CollectionViewCell
{
    Q_OBJECT
public:
    using Factory = std::function<CollectionViewCell *()>;

    explicit QXConfigCollectionCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    static Factory nib() { return {}; }
    static CollectionViewCell *cellWithCollectionView(CollectionView *collectionView)
    {
        Q_UNUSED(collectionView)
        return nullptr;
    }
    static CollectionViewCell *cellWithCollectionView(CollectionView *collectionView, IndexPath indexPath)
    {
        Q_UNUSED(collectionView)
        Q_UNUSED(indexPath)
        return nullptr;
    }
    static QString reuseableIdentifier() { return {}; }
};
