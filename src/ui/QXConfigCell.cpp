/*
 * Table cell for settings rows: it shows no highlight when tapped, and its separator runs edge to
 * edge.
 */
#include "QXConfigCell.h"

QXConfigCell::QXConfigCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorInset(0);
}
