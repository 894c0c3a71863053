/*
 * Declares the counterpart-less record cell: its factory, identifier and fixed 54 height, the same
 * height as VLMOfferStockCell. It exposes its three labels for filling, and has no row or delegate
 * because it has no action.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// A coupon record without counterpart (spent, or issued by the service).
class VLMSpecialStockCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMSpecialStockCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMSpecialStockCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMSpecialStockCell"); }
    static qreal rowHeight() { return 54; }

    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *typeLabel() const { return m_typeLabel; }

private:
    QLabel *m_timeLabel;
    QLabel *m_countLabel;
    QLabel *m_typeLabel;
};
