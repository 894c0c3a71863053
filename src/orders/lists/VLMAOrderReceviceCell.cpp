/*
 * Builds the receiving-side child-order cell: the order number, two lines about the counterpart's
 * parent with a call button, and complaint and state buttons. Clicks go to the weakly held
 * delegate with the cell and a ClickTag. The layout is recomputed from the width on each resize,
 * and reuse makes the state button answer clicks again.
 */
#include "VLMAOrderReceviceCell.h"
#include "Theme.h"

#include "OrderLabels.h"

#include <QLabel>
#include <QPushButton>

VLMAOrderReceviceCell::VLMAOrderReceviceCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    const QColor dark = Theme::bodyText();
    m_orderNumberLabel = OrderLabels::label(this, "orderNumberLabel", 14, dark);
    m_familyInfoLabel = OrderLabels::label(this, "familyInfoLabel", 14, dark);
    m_familyPhotoLabel = OrderLabels::label(this, "familyPhotoLabel", 14, dark);
    m_callButton = OrderLabels::button(this, "callButton", QStringLiteral("拨打"), Theme::orange(), false);
    connect(m_callButton, &QPushButton::clicked, this, [this] {
        if (VLMAOrderReceviceCellDelegate *delegate = m_delegate.get())
            delegate->receviceCallPhtoto(this);
    });
    const auto action = [this](const char *name, const QString &title, bool filled, int tag) {
        QPushButton *b = OrderLabels::button(this, name, title, Theme::orange(), filled);
        connect(b, &QPushButton::clicked, this, [this, tag] {
            if (VLMAOrderReceviceCellDelegate *delegate = m_delegate.get())
                delegate->receviceClick(this, tag);
        });
        return b;
    };
    m_secondButton = action("secondButton", QStringLiteral("投诉"), false, ComplaintTag);
    m_firstButton = action("firstButton", QString(), true, StateTag);
    awakeFromNib();
    layoutContent();
}

void VLMAOrderReceviceCell::prepareForReuse()
{
    QXConfigCell::prepareForReuse();
    // Clears any mouse transparency left on the state button, so the order shown next in this
    // reused cell can be tapped.
    m_firstButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void VLMAOrderReceviceCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    layoutContent();
}

void VLMAOrderReceviceCell::layoutContent()
{
    // At width 375, w is 345: the order number spans 345, the two family lines span 285 to leave
    // room for the call button at x 308, and the action buttons span y 95 to 131, inside rowHeight
    // 140.
    const int w = (width() > 0 ? width() : 375) - 30;
    m_orderNumberLabel->setGeometry(15, 10, w, 22);
    m_familyInfoLabel->setGeometry(15, 36, w - 60, 22);
    m_familyPhotoLabel->setGeometry(15, 62, w - 60, 22);
    m_callButton->setGeometry(15 + w - 52, 62, 52, 22);
    m_secondButton->setGeometry(15 + w - 200, 95, 90, 36);
    m_firstButton->setGeometry(15 + w - 100, 95, 100, 36);
}
