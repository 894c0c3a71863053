#pragma once

#include <QColor>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// The look the finance rows share: label colours and sizes, and the two-line grid.
namespace FinanceCellStyle {
inline const QColor kDark(51, 51, 51);
inline const QColor kGrey(153, 153, 153);
inline const QColor kOrange(255, 81, 1);
inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QLabel *cellLabel(QWidget *parent, const char *name, int pixelSize, const QColor &color,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// Two lines on the left, two on the right, 15 points in from each edge.
QGridLayout *twoLineGrid(QWidget *cell);
} // namespace FinanceCellStyle
