/*
 * A header of fixed height whose single centred, 12-pixel, plain-text time label always covers the
 * whole view, since resizeEvent gives it rect(). headerView() builds one kHeight tall and as wide
 * as the main screen.
 */
#include "VLMASystemMsgCellHeaderView.h"

#include "PhoneWindow.h"
#include "Theme.h"

#include <QLabel>

VLMASystemMsgCellHeaderView::VLMASystemMsgCellHeaderView(QWidget *parent)
    : QWidget(parent)
{
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setAlignment(Qt::AlignCenter);
    m_timeLabel->setTextFormat(Qt::PlainText);
    QFont font = m_timeLabel->font();
    font.setPixelSize(12);
    m_timeLabel->setFont(font);
    m_timeLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::timeText())));
}

VLMASystemMsgCellHeaderView *VLMASystemMsgCellHeaderView::headerView()
{
    auto *header = new VLMASystemMsgCellHeaderView;
    header->setGeometry(0, 0, PhoneWindow::mainScreenBounds().width(), kHeight);
    return header;
}

void VLMASystemMsgCellHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_timeLabel->setGeometry(rect());
}
