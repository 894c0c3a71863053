/*
 * Passes the reuse identifier and parent straight to the grid cell base.
 */
#include "QXConfigCollectionCell.h"

QXConfigCollectionCell::QXConfigCollectionCell(const QString &reuseIdentifier, QWidget *parent)
    : CollectionViewCell(reuseIdentifier, parent)
{
}
