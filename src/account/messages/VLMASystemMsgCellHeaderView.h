#pragma once

#include <QWidget>

class QLabel;

// The section header of a message: its time, centred on the grey background.
class VLMASystemMsgCellHeaderView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 42;

    explicit VLMASystemMsgCellHeaderView(QWidget *parent = nullptr);
    // A header the width of the main screen.
    static VLMASystemMsgCellHeaderView *headerView();

    QLabel *timeLabel() const { return m_timeLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_timeLabel = nullptr;
};
