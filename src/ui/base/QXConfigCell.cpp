/*
 * Both ways of building a cell drop the selection highlight; designed rows also get a zero
 * separator inset.
 */
#include "QXConfigCell.h"

QXConfigCell::QXConfigCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
}

void QXConfigCell::awakeFromNib()
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorInset(0);
}
