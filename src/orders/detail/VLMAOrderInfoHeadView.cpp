/*
 * Draws the head of one child-order section. The constructor builds avatar, name, phone, amount
 * and state labels plus a call button, and gives the widget a default width so the first layout
 * has room. `resizeEvent` lays everything out again at each new width. Only the call button talks
 * outward: it reports this view and its section to the weakly held delegate.
 */
#include "VLMAOrderInfoHeadView.h"
#include "Theme.h"

#include "ImageView.h"
#include "OrderLabels.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

VLMAOrderInfoHeadView::VLMAOrderInfoHeadView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VLMAOrderInfoHeadView"));
    m_photoImage = new ImageView(this);
    m_photoImage->setObjectName(QStringLiteral("photoImage"));
    m_photoImage->setCornerRadius(28);
    m_nickNameLabel = OrderLabels::label(this, "nickNameLabel", 15, Theme::bodyText());
    m_photoLabel = OrderLabels::label(this, "photoLabel", 13, Theme::hintText());
    m_priceLabel = OrderLabels::label(this, "priceLabel", 16, Theme::orange());
    m_priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stateLabel = OrderLabels::label(this, "stateLabel", 13, Theme::hintText());
    m_stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_callButton = OrderLabels::button(this, "callButton", QStringLiteral("拨打"), Theme::orange(), false);
    connect(m_callButton, &QPushButton::clicked, this, [this] {
        // When the delegate is gone or unset, the tap does nothing.
        if (VLMAOrderInfoHeadViewDelegate *delegate = m_delegate.get())
            delegate->callPhoto(this, m_section);
    });
    // At 375 wide, the layout is right before a table sizes the header.
    resize(375, kHeight);
    layoutContent();
}

void VLMAOrderInfoHeadView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void VLMAOrderInfoHeadView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // The grouped table's section background must not show through the head.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // A 1 px light-grey line along the bottom row separates the head from its cell.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(230, 230, 230));
}

void VLMAOrderInfoHeadView::layoutContent()
{
    // At w 375: the name spans 83..192 and the price and state 260..360. The phone (83..193) and
    // the call button (195..243) keep fixed x positions at any width.
    const int w = width() > 0 ? width() : 375;
    m_photoImage->setGeometry(15, 15, 56, 56);
    m_nickNameLabel->setGeometry(83, 18, w - 83 - 110, 22);
    m_photoLabel->setGeometry(83, 46, 110, 20);
    m_callButton->setGeometry(195, 44, 48, 24);
    m_priceLabel->setGeometry(w - 115, 18, 100, 22);
    m_stateLabel->setGeometry(w - 115, 46, 100, 20);
}
