/*
 * Builds the customer-service contact row on a white background and places its icon and value by
 * hand on each resize.
 */
#include "VLMAOnlineServerceCell.h"

#include "Theme.h"

#include <QLabel>

VLMAOnlineServerceCell::VLMAOnlineServerceCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setObjectName(QStringLiteral("onlineServiceCell"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_imgView = new QLabel(this);
    m_imgView->setObjectName(QStringLiteral("serviceIcon"));
    m_imgView->setAlignment(Qt::AlignCenter);
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("serviceNumber"));
    // -1 until the controller configures the row, so kindTag() reports no kind yet.
    m_numberLabel->setProperty("tag", -1);
    m_numberLabel->setFont(Theme::systemFont(16));
    m_numberLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));
    awakeFromNib();
}

int VLMAOnlineServerceCell::kindTag() const
{
    return m_numberLabel->property("tag").toInt();
}

void VLMAOnlineServerceCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    // A 30-point icon 15 from the left, centred: in a 60-high row it sits at y 15; the value
    // starts at x 60 and stops 15 short of the right edge.
    m_imgView->setGeometry(15, (height() - 30) / 2, 30, 30);
    m_numberLabel->setGeometry(60, 0, width() - 75, height());
}
