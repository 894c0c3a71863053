/*
 * Constructs the cell with an empty identifier and one empty, unplaced label as its only child.
 */
#include "VLMNewVersionCell.h"

#include <QLabel>

VLMNewVersionCell::VLMNewVersionCell(QWidget *parent)
    : QXConfigCollectionCell(QString(), parent)
{
    new QLabel(this);
}
