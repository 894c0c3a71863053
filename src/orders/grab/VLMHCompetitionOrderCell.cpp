/*
 * Builds the grab-area row. A local helper makes plain-text labels in the theme's system font at a
 * given pixel size and colour, and the constructor creates the labels and the grab button.
 * layoutContent places them at fixed offsets, on construction and on each resize. A click is
 * forwarded to the delegate with the section last set on the row, and a reused row has its
 * countdown reset to the placeholder.
 */
#include "VLMHCompetitionOrderCell.h"

#include "Theme.h"

#include <QLabel>
#include <QPushButton>

namespace {
QLabel *label(QWidget *parent, const char *name, int pixelSize, const QColor &color)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = Theme::systemFont(pixelSize);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // Plain text: any markup in order data is shown as typed, not rendered.
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

VLMHCompetitionOrderCell::VLMHCompetitionOrderCell(QWidget *parent)
    : TableViewCell(kReuseIdentifier, parent)
{
    const QColor dark(51, 51, 51);
    const QColor grey(136, 136, 136);
    const QColor orange(255, 81, 1);
    m_orderNumber = label(this, "orderNumber", 14, dark);
    m_startTimeLabel = label(this, "startTimeLabel", 12, grey);
    m_recevicePriceLabel = label(this, "recevicePriceLabel", 14, dark);
    m_priceLabel = label(this, "priceLabel", 14, orange);
    m_priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeCaption = label(this, "timeCaption", 12, grey);
    m_timeCaption->setText(QStringLiteral("剩余时间"));
    m_timeLabel = label(this, "timeLabel", 16, orange);
    // The placeholder stays until the first countdown write replaces it.
    m_timeLabel->setText(layoutTimeText());

    m_robButton = new QPushButton(QStringLiteral("抢单"), this);
    m_robButton->setObjectName(QStringLiteral("robButton"));
    m_robButton->setFocusPolicy(Qt::NoFocus);
    m_robButton->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { background: @orange; color: white; border: none; border-radius: 4px; }"
                       "QPushButton:disabled { background: @disabled; }")));
    // A click only reaches click(), which does nothing until a delegate is set.
    connect(m_robButton, &QPushButton::clicked, this, &VLMHCompetitionOrderCell::click);
    setSelectionStyle(SelectionStyle::None);
    layoutContent();
}

QString VLMHCompetitionOrderCell::layoutTimeText()
{
    return QStringLiteral("--:--:--");
}

void VLMHCompetitionOrderCell::prepareForReuse()
{
    // A reused row must not keep showing the countdown of the order it showed before.
    m_timeLabel->setText(layoutTimeText());
}

void VLMHCompetitionOrderCell::click()
{
    // Without a delegate the tap is dropped; the section passed is whatever setSection stored
    // last, 0 by default.
    if (m_delegate)
        m_delegate->robBillForCompetitionOrderCell(this, m_section);
}

void VLMHCompetitionOrderCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    layoutContent();
}

void VLMHCompetitionOrderCell::layoutContent()
{
    // A cell not yet sized is laid out as 375 wide.
    const int w = width() > 0 ? width() : 375;
    const int left = 15;
    const int right = w - 15;
    m_orderNumber->setGeometry(left, 10, right - left - 90, 20);
    m_startTimeLabel->setGeometry(left, 34, right - left - 90, 18);
    // The amounts read with their cents: the caption takes a little more than
    // half of the row beside the button, the matched part the rest.
    const int amounts = right - left - 90;
    // For a 375-wide row, amounts = 345 - 90 = 255 and caption = 255 * 57 / 100 = 145 in integer
    // division, so the matched amount starts at x 160 and is 110 wide.
    const int caption = amounts * 57 / 100;
    m_recevicePriceLabel->setGeometry(left, 58, caption, 20);
    m_priceLabel->setGeometry(left + caption, 58, amounts - caption, 20);
    m_timeCaption->setGeometry(left, 84, 54, 18);
    m_timeLabel->setGeometry(left + 58, 82, 120, 22);
    // The button fills the right end of the 90-pixel column left free beside the texts: 80 wide,
    // ending at the right margin.
    m_robButton->setGeometry(right - 80, 40, 80, 32);
}
