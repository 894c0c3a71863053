#pragma once

#include "ClassNamedCell.h"

class QLabel;

// A coupon record without counterpart (spent, or issued by the service).
class VLMSpecialStockCell : public ClassNamedCell<VLMSpecialStockCell>
{
    Q_OBJECT
public:
    explicit VLMSpecialStockCell(QWidget *parent = nullptr);

    static qreal rowHeight() { return 54; }

    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *typeLabel() const { return m_typeLabel; }

private:
    QLabel *m_timeLabel;
    QLabel *m_countLabel;
    QLabel *m_typeLabel;
};
