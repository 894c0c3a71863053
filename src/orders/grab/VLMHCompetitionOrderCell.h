#pragma once

#include "TableViewCell.h"

class QLabel;
class QPushButton;
class VLMHCompetitionOrderCell;

class VLMHCompetitionOrderCellDelegate
{
public:
    virtual ~VLMHCompetitionOrderCellDelegate() = default;
    virtual void robBillForCompetitionOrderCell(VLMHCompetitionOrderCell *cell, int theSection) = 0;
};

// A row of the grab area: order number, placing time, amount, countdown and
// the grab button. Laid out by hand at fixed places, so writing the countdown
// repaints its label and nothing else.
class VLMHCompetitionOrderCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("VLMHCompetitionOrderCell");
    static constexpr int kRowHeight = 111;

    explicit VLMHCompetitionOrderCell(QWidget *parent = nullptr);

    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *orderNumber() const { return m_orderNumber; }
    QLabel *startTimeLabel() const { return m_startTimeLabel; }
    QLabel *recevicePriceLabel() const { return m_recevicePriceLabel; }
    QPushButton *robButton() const { return m_robButton; }

    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    void setDelegate(VLMHCompetitionOrderCellDelegate *delegate) { m_delegate = delegate; }

    // The countdown label's text as the layout holds it, before any tick.
    static QString layoutTimeText();

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void click();
    void layoutContent();

    QLabel *m_timeLabel = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_orderNumber = nullptr;
    QLabel *m_startTimeLabel = nullptr;
    QLabel *m_recevicePriceLabel = nullptr;
    QLabel *m_timeCaption = nullptr;
    QPushButton *m_robButton = nullptr;
    int m_section = 0;
    VLMHCompetitionOrderCellDelegate *m_delegate = nullptr;
};
