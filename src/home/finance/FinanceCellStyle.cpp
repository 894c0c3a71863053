#include "FinanceCellStyle.h"

#include <QGridLayout>

namespace FinanceCellStyle {

QGridLayout *twoLineGrid(QWidget *cell)
{
    auto *grid = new QGridLayout(cell);
    grid->setContentsMargins(15, 6, 15, 6);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(0, 1);
    return grid;
}

} // namespace FinanceCellStyle
