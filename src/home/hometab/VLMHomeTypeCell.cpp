/*
 * Builds six captioned buttons from VLMHXTypeCell::entries() in three columns and two rows, spaced
 * by the gap that setView1 chooses. A click forwards the button's tag to the weak delegate.
 */
#include "VLMHomeTypeCell.h"

#include "PhoneWindow.h"
#include "Theme.h"
#include "VLMHXTypeCell.h"

#include <QPushButton>

VLMHomeTypeCell::VLMHomeTypeCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Theme::greyBackground());
    QFont font = Theme::systemFont(15);
    const auto entries = VLMHXTypeCell::entries();
    for (int i = 0; i < entries.size(); ++i) {
        auto *button = new QPushButton(QString::fromUtf8(entries.at(i).caption), this);
        button->setObjectName(QStringLiteral("typeButton%1").arg(i + 1));
        button->setProperty("tag", i + 1);
        button->setFont(font);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(
            Theme::styleSheet(QStringLiteral("QPushButton{background:white;border:none;color:@secondary;}")));
        connect(button, &QPushButton::clicked, this, [this, button] { click(button); });
        m_buttons << button;
    }
    setView1(1);
    awakeFromNib();
}

void VLMHomeTypeCell::setView1(int constant)
{
    // The layout is redone at once only when the cell is shown; otherwise the next resize picks up
    // the new gap.
    m_view1 = PhoneWindow::mainScreenBounds().width() == 320 ? -1 : constant;
    if (isVisible())
        resizeEvent(nullptr);
}

void VLMHomeTypeCell::resizeEvent(QResizeEvent *event)
{
    // setView1 calls this with no event, so the base handler runs only for real resizes.
    if (event)
        QXConfigCell::resizeEvent(event);
    // A gap of -1 counts as 0. Example at 375 wide and 160 high with gap 1: w = 124 and h = 79,
    // giving columns at x 0, 125 and 250 and rows at y 0 and 80.
    const int gap = qMax(0, m_view1);
    const int w = (width() - 2 * gap) / 3;
    const int h = (height() - gap) / 2;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setGeometry((i % 3) * (w + gap), (i / 3) * (h + gap), w, h);
}

void VLMHomeTypeCell::click(QPushButton *sender)
{
    if (VLMHomeTypeCellDelegate *d = m_delegate.get())
        d->cliclkIcon(this, sender ? sender->property("tag").toLongLong() : 0);
}
