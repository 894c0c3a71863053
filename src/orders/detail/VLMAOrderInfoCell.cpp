/*
 * Builds a child-order row and places its widgets by hand at fixed offsets. The constructor
 * creates avatar, texts and four buttons, then lays them out once. `resizeEvent` repeats the
 * layout at each new width, so only the horizontal positions follow the width. Every button click
 * goes to one of three member functions, each given the button that fired.
 */
#include "VLMAOrderInfoCell.h"

#include "ImageView.h"
#include "Theme.h"
#include "OrderLabels.h"

#include <QLabel>
#include <QPushButton>

VLMAOrderInfoCell::VLMAOrderInfoCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    const QColor dark = Theme::bodyText();
    const QColor orange = Theme::orange();
    m_headImage = new ImageView(this);
    m_headImage->setObjectName(QStringLiteral("headImage"));
    m_headImage->setCornerRadius(25);
    m_nickName = OrderLabels::label(this, "nickName", 15, dark);
    m_ownerPhoneLabel = OrderLabels::label(this, "ownerPhoneLabel", 13, Theme::secondaryText());
    m_priceLabel = OrderLabels::label(this, "priceLabel", 16, orange);
    m_priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_orderNumberLabel = OrderLabels::label(this, "orderNumberLabel", 14, dark);
    m_aliPayLabel = OrderLabels::label(this, "aliPayLabel", 14, dark);
    m_bankLabel = OrderLabels::label(this, "bankLabel", 14, dark);
    m_bankInfoLabel = OrderLabels::label(this, "bankInfoLabel", 14, dark);
    m_bankCardLabel = OrderLabels::label(this, "bankCardLabel", 14, dark);
    m_superiorInfoLabel = OrderLabels::label(this, "superiorInfoLabel", 14, dark);
    m_superiorPhoneLabel = OrderLabels::label(this, "superiorPhoneLabel", 14, dark);

    m_callButton = OrderLabels::button(this, "callButton", QStringLiteral("拨打"), orange, false);
    // Each lambda passes its own button as sender, so one handler can tell the buttons apart.
    connect(m_callButton, &QPushButton::clicked, this, [this] { playPhone(m_callButton); });
    m_copyButton = OrderLabels::button(this, "copyButton", QStringLiteral("复制"), orange, false);
    connect(m_copyButton, &QPushButton::clicked, this, [this] { copy(m_copyButton); });
    m_secondButton = OrderLabels::button(this, "secondButton", QStringLiteral("投诉"), orange, false);
    connect(m_secondButton, &QPushButton::clicked, this, [this] { click(m_secondButton); });
    m_firstButton = OrderLabels::button(this, "firstButton", QString(), orange, true);
    connect(m_firstButton, &QPushButton::clicked, this, [this] { click(m_firstButton); });
    awakeFromNib();
    // The layout runs before the cell has a width; `layoutContent` then falls back to 375.
    layoutContent();
}

void VLMAOrderInfoCell::playPhone(QPushButton *) {}

void VLMAOrderInfoCell::copy(QPushButton *) {}

void VLMAOrderInfoCell::click(QPushButton *) {}

void VLMAOrderInfoCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    layoutContent();
}

void VLMAOrderInfoCell::layoutContent()
{
    // `w` is the inner width between 15 px margins. At width 375, w is 345: the nickname spans
    // 75..260 and the price 260..360, ending 15 px from the right edge.
    const int w = (width() > 0 ? width() : 375) - 30;
    m_headImage->setGeometry(15, 12, 50, 50);
    m_nickName->setGeometry(75, 14, w - 160, 22);
    m_ownerPhoneLabel->setGeometry(75, 38, w - 160, 20);
    m_priceLabel->setGeometry(15 + w - 100, 14, 100, 22);
    // The seven detail labels stack from y 74 in steps of 26: 74, 100, 126, 152, 178, 204, 230.
    // The last one ends at 252, just above the buttons at 254.
    int y = 74;
    for (QLabel *l : {m_orderNumberLabel, m_aliPayLabel, m_bankLabel, m_bankInfoLabel, m_bankCardLabel,
                      m_superiorInfoLabel, m_superiorPhoneLabel}) {
        l->setGeometry(15, y, w - 60, 22);
        y += 26;
    }
    // The buttons' rows are read from the labels' y, so the loop above must run first. At w 345,
    // copy sits beside the bank card label (y 178) and call beside the inviter's phone (y 230),
    // both at 308..360. The 285 px labels end at 300, before them.
    const int right = 15 + w - 52;
    m_copyButton->setGeometry(right, m_bankCardLabel->y(), 52, 22);
    m_callButton->setGeometry(right, m_superiorPhoneLabel->y(), 52, 22);
    // Bottom buttons at w 345: complaint 160..250 and the state button 260..360, ending at 290
    // within the 300 px row.
    m_secondButton->setGeometry(15 + w - 200, 254, 90, 36);
    m_firstButton->setGeometry(15 + w - 100, 254, 100, 36);
}
