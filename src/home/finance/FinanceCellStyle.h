#pragma once

#include "Theme.h"

#include <QColor>
#include <QString>

class QGridLayout;
class QWidget;

// The look the finance rows share: label colours and sizes, and the two-line grid.
namespace FinanceCellStyle {
inline const QColor kDark = Theme::bodyText();
inline const QColor kGrey = Theme::faintText();
inline const QColor kOrange = Theme::orange();
inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Two lines on the left, two on the right, 15 points in from each edge.
QGridLayout *twoLineGrid(QWidget *cell);
} // namespace FinanceCellStyle
