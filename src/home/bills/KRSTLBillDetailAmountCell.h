/*
 * Declares bill detail's amount row: a cell holding the price and state labels, plus the static
 * parts a table needs to register, dequeue and size it. The labels start empty, and the detail
 * screen fills them through the accessors.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// Bill detail's top row: the signed amount and the state.
class KRSTLBillDetailAmountCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit KRSTLBillDetailAmountCell(QWidget *parent = nullptr);

    // The factory handed to registerCell; it builds a new cell whenever the table has none to
    // reuse.
    static Factory nib()
    {
        return [] { return new KRSTLBillDetailAmountCell; };
    }
    // The same text keys registration, dequeuing and the base constructor, so all three must stay
    // equal.
    static QString reuseableIdentifier() { return QStringLiteral("KRSTLBillDetailAmountCell"); }
    // Read by the detail screen for row 0 only.
    static qreal rowHeight() { return 110; }

    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }

private:
    QLabel *m_priceLabel;
    QLabel *m_stateLabel;
};
