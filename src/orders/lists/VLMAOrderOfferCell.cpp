/*
 * Builds the paying-side child-order cell: ten stacked text labels, three copy buttons, a call
 * button, and complaint and state buttons. Each click goes to the weakly held delegate along with
 * the cell and, where one applies, a tag. layoutContent places every widget from the cell's width
 * and runs again on each resize. prepareForReuse makes the state button answer clicks again.
 */
#include "VLMAOrderOfferCell.h"
#include "Theme.h"

#include "OrderLabels.h"

#include <QLabel>
#include <QPushButton>

VLMAOrderOfferCell::VLMAOrderOfferCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    const QColor dark = Theme::bodyText();
    const QColor orange = Theme::orange();
    m_realNameLabel = OrderLabels::label(this, "realNameLabel", 14, dark);
    m_orderNumLabel = OrderLabels::label(this, "orderNumLabel", 14, dark);
    m_alipayNameLabel = OrderLabels::label(this, "alipayNameLabel", 14, dark);
    m_alipayLabbel = OrderLabels::label(this, "alipayLabbel", 14, dark);
    m_wxNumberLabel = OrderLabels::label(this, "wxNumberLabel", 14, dark);
    m_bankNameLabel = OrderLabels::label(this, "bankNameLabel", 14, dark);
    m_bankBranchLabel = OrderLabels::label(this, "bankBranchLabel", 14, dark);
    m_bankNumber = OrderLabels::label(this, "bankNumber", 14, dark);
    m_famliyInfoLabel = OrderLabels::label(this, "famliyInfoLabel", 14, dark);
    m_familyPhotoLabel = OrderLabels::label(this, "familyPhotoLabel", 14, dark);

    // Each copy button's handler captures its CopyTag by value. The delegate is fetched at click
    // time, and the click is dropped when get() yields null.
    const auto copy = [this](const char *name, int tag) {
        QPushButton *b = OrderLabels::button(this, name, QStringLiteral("复制"), Theme::orange(), false);
        connect(b, &QPushButton::clicked, this, [this, tag] {
            if (VLMAOrderOfferCellDelegate *delegate = m_delegate.get())
                delegate->offerCopyPhoto(this, tag);
        });
        return b;
    };
    m_alipayButton = copy("alipayButton", AlipayTag);
    m_WXButton = copy("WXButton", WXTag);
    m_bankButton = copy("bankButton", BankTag);

    m_callButton = OrderLabels::button(this, "callButton", QStringLiteral("拨打"), orange, false);
    connect(m_callButton, &QPushButton::clicked, this, [this] {
        if (VLMAOrderOfferCellDelegate *delegate = m_delegate.get())
            delegate->offerCallPhtoto(this);
    });
    const auto action = [this](const char *name, const QString &title, bool filled, int tag) {
        QPushButton *b = OrderLabels::button(this, name, title, Theme::orange(), filled);
        connect(b, &QPushButton::clicked, this, [this, tag] {
            if (VLMAOrderOfferCellDelegate *delegate = m_delegate.get())
                delegate->offerClick(this, tag);
        });
        return b;
    };
    m_secondButton = action("secondButton", QStringLiteral("投诉"), false, ComplaintTag);
    // The state button is built with an empty title and the filled flag set. It carries StateTag,
    // which the delegate treats as any tag other than 2.
    m_firstButton = action("firstButton", QString(), true, StateTag);
    // Runs once all child widgets exist. layoutContent follows so that the widgets have a geometry
    // before the first resize event.
    awakeFromNib();
    layoutContent();
}

void VLMAOrderOfferCell::prepareForReuse()
{
    QXConfigCell::prepareForReuse();
    // A button that stopped answering (a complaint running) must not stay so
    // for the child the reused cell shows next.
    m_firstButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void VLMAOrderOfferCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    layoutContent();
}

void VLMAOrderOfferCell::layoutContent()
{
    // The width falls back to 375 before the cell has one, and 30 is taken off for the 15-pixel
    // margins. At 375, w is 345: the labels are 285 wide, and the 52-wide buttons sit at x 308.
    // Rows step by 26 from y 10, so the tenth label spans 244 to 266 and the action buttons span
    // 285 to 321, inside rowHeight 337.
    const int w = (width() > 0 ? width() : 375) - 30;
    const int line = 26;
    int y = 10;
    for (QLabel *l : {m_realNameLabel, m_orderNumLabel, m_alipayNameLabel, m_alipayLabbel, m_wxNumberLabel,
                      m_bankNameLabel, m_bankBranchLabel, m_bankNumber, m_famliyInfoLabel, m_familyPhotoLabel}) {
        l->setGeometry(15, y, w - 60, 22);
        y += line;
    }
    const int right = 15 + w - 52;
    m_alipayButton->setGeometry(right, m_alipayLabbel->y(), 52, 22);
    m_WXButton->setGeometry(right, m_wxNumberLabel->y(), 52, 22);
    m_bankButton->setGeometry(right, m_bankNumber->y(), 52, 22);
    m_callButton->setGeometry(right, m_familyPhotoLabel->y(), 52, 22);
    m_secondButton->setGeometry(15 + w - 200, 285, 90, 36);
    m_firstButton->setGeometry(15 + w - 100, 285, 100, 36);
}
