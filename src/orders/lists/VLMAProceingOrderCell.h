#pragma once

#include "QXConfigCell.h"

class QLabel;

// A matched order of the account lists: order number, placing and matching
// times, matched part against the amount, and the countdown to its deadline.
class VLMAProceingOrderCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAProceingOrderCell(QWidget *parent = nullptr);

    static QString reuseableIdentifier() { return QStringLiteral("VLMAProceingOrderCell"); }
    static Factory nib()
    {
        return [] { return new VLMAProceingOrderCell; };
    }
    static qreal rowHeight() { return 111; }
    // The countdown label's text as the layout holds it, before any tick.
    static QString layoutTimeText() { return QStringLiteral("--:--:--"); }

    QLabel *timerLabel() const { return m_timerLabel; }
    QLabel *orderNumberLabel() const { return m_orderNumberLabel; }
    QLabel *startTimeLabel() const { return m_startTimeLabel; }
    QLabel *endTimeLabel() const { return m_endTimeLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QLabel *m_timerLabel = nullptr;
    QLabel *m_timeCaption = nullptr;
    QLabel *m_orderNumberLabel = nullptr;
    QLabel *m_startTimeLabel = nullptr;
    QLabel *m_endTimeLabel = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_stateLabel = nullptr;
};
