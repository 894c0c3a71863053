/*
 * Declares the waiting-order cell with accessors for its three labels, its reuse identifier, a
 * factory lambda that builds a new cell and a fixed row height of 80. Unlike the other order
 * cells, it has no prepareForReuse override and no delegate.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// A waiting order of the account lists: order number, placing time and amount.
class VLMAWaitOrderCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAWaitOrderCell(QWidget *parent = nullptr);

    static QString reuseableIdentifier() { return QStringLiteral("VLMAWaitOrderCell"); }
    static Factory nib()
    {
        return [] { return new VLMAWaitOrderCell; };
    }
    static qreal rowHeight() { return 80; }

    QLabel *orderNumberLabel() const { return m_orderNumberLabel; }
    QLabel *startTimeLabel() const { return m_startTimeLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QLabel *m_orderNumberLabel = nullptr;
    QLabel *m_startTimeLabel = nullptr;
    QLabel *m_priceLabel = nullptr;
};
