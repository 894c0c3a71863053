/*
 * Helpers that build the labels and the grid of the finance rows: cellLabel makes a named label
 * with a pixel size, a text colour and an alignment, and twoLineGrid installs the grid layout the
 * rows share.
 */
#include "FinanceCellStyle.h"

#include <QGridLayout>
#include <QLabel>

namespace FinanceCellStyle {

QLabel *cellLabel(QWidget *parent, const char *name, int pixelSize, const QColor &color, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The size is set in pixels, and the colour goes into the palette's WindowText.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setAlignment(alignment);
    return label;
}

QGridLayout *twoLineGrid(QWidget *cell)
{
    // The grid becomes the cell's own layout. Column 0 stretches, so the right-hand column keeps
    // to the right edge.
    auto *grid = new QGridLayout(cell);
    grid->setContentsMargins(15, 6, 15, 6);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(0, 1);
    return grid;
}

} // namespace FinanceCellStyle
