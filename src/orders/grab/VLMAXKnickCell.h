/*
 * Declares the five-label order row, its reuse identifier, a Factory that makes new cells, and its
 * fixed height; the labels are handed out through getters so a screen can fill them.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// An order of the account lists in progress or completed: order number,
// placing and matching times, amount and state.
class VLMAXKnickCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAXKnickCell(QWidget *parent = nullptr);

    static QString reuseableIdentifier() { return QStringLiteral("VLMAXKnickCell"); }
    static Factory nib()
    {
        // Each call of the returned factory makes a fresh cell with no parent.
        return [] { return new VLMAXKnickCell; };
    }
    // The price label ends at 80 + 22 = 102, leaving a 9-pixel bottom margin in the 111-pixel row.
    static qreal rowHeight() { return 111; }

    QLabel *orderNumberLabel() const { return m_orderNumberLabel; }
    QLabel *startTimeLabel() const { return m_startTimeLabel; }
    QLabel *endTimeLabel() const { return m_endTimeLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QLabel *m_orderNumberLabel = nullptr;
    QLabel *m_startTimeLabel = nullptr;
    QLabel *m_endTimeLabel = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_stateLabel = nullptr;
};
