/*
 * Builds the coupon-record cell for records with a counterpart: four styled labels and a flat,
 * purple phone button in a two-line grid. Nickname, phone and type share the top line; time and
 * count share the bottom line. A click on the phone button hands the cell to the weakly held
 * delegate, whose stockCallPhtoto can then read row() to find the record.
 */
#include "VLMOfferStockCell.h"

#include "FinanceCellStyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace FinanceCellStyle;

VLMOfferStockCell::VLMOfferStockCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_nickNameLabel = cellLabel(this, "nickNameLabel", 14, kDark);
    m_timeLabel = cellLabel(this, "timeLabel", 12, kGrey);
    m_typeLabel = cellLabel(this, "typeLabel", 14, kDark, kRight);
    m_countLbbel = cellLabel(this, "countLbbel", 12, kOrange, kRight);
    m_phoneButton = new QPushButton(this);
    m_phoneButton->setObjectName(QStringLiteral("phoneButton"));
    m_phoneButton->setFlat(true);
    m_phoneButton->setFocusPolicy(Qt::NoFocus);
    m_phoneButton->setCursor(Qt::PointingHandCursor);
    m_phoneButton->setStyleSheet(QStringLiteral("color: rgb(177, 51, 200); border: none; font-size: 13px;"));
    // The delegate is held weakly, so once it is gone a click does nothing.
    connect(m_phoneButton, &QPushButton::clicked, this, [this] {
        if (VLMOfferStockCellDelegate *d = m_delegate.get())
            d->stockCallPhtoto(this);
    });
    QGridLayout *grid = twoLineGrid(this);
    grid->addWidget(m_nickNameLabel, 0, 0);
    grid->addWidget(m_phoneButton, 0, 1);
    grid->addWidget(m_typeLabel, 0, 2);
    // The time spans columns 0 and 1, sitting under both the nickname and the phone button.
    grid->addWidget(m_timeLabel, 1, 0, 1, 2);
    grid->addWidget(m_countLbbel, 1, 2);
    // Runs only after every child widget exists and is placed in the grid.
    awakeFromNib();
}
