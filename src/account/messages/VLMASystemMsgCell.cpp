/*
 * Lays out one message row: a bold type label, a word-wrapped plain-text content label, and a
 * detail button at the right under the content. The static heightFor and layoutContent both use
 * contentWidth and contentHeight, so the height the list asks for matches the geometry the labels
 * get. Both measure with the same 14-pixel font. configure sets the texts, the button's visibility
 * and the bottom margin, then lays the cell out again, as a resize does. A tap on the button
 * reaches the delegate only while m_delegate.get() still gives one.
 */
#include "VLMASystemMsgCell.h"

#include "Theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {
// Pixel layout shared by the cell and heightFor: left and top insets, type label height, and the
// gap between the type and the content.
constexpr int kLeft = 15;
constexpr int kTop = 12;
constexpr int kTypeHeight = 20;
constexpr int kGap = 8;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 24;
constexpr int kContentPixelSize = 14;

// The content wraps within the screen width less 80 points, as designed.
int contentWidth(int width)
{
    // Never narrower than 40: a width of 375 gives 295, and a width of 100 gives 40 rather than
    // 20.
    return std::max(40, width - 80);
}

// The label draws with this font and contentHeight measures with it, so the measured height fits
// the drawn text.
QFont contentFont()
{
    QFont font;
    font.setPixelSize(kContentPixelSize);
    return font;
}

int contentHeight(const QString &content, int width)
{
    const QFontMetrics metrics(contentFont());
    // The very tall box leaves only the width to limit the text, and TextWrapAnywhere also breaks
    // a run that has no spaces.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, contentWidth(width), 100000),
                                              Qt::TextWordWrap | Qt::TextWrapAnywhere, content);
    // Empty content still takes one line of the font's height, so the row never collapses below
    // it.
    return std::max(metrics.height(), bounds.height());
}
} // namespace

VLMASystemMsgCell::VLMASystemMsgCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_msgTypeLabel = new QLabel(this);
    m_msgTypeLabel->setObjectName(QStringLiteral("msgTypeLabel"));
    QFont typeFont = m_msgTypeLabel->font();
    typeFont.setPixelSize(16);
    typeFont.setBold(true);
    m_msgTypeLabel->setFont(typeFont);
    // Plain text, so markup inside a message is shown as typed.
    m_msgTypeLabel->setTextFormat(Qt::PlainText);
    m_msgTypeLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));

    m_contentLabel = new QLabel(this);
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setFont(contentFont());
    m_contentLabel->setTextFormat(Qt::PlainText);
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @secondary;")));

    m_detailBtn = new QPushButton(QStringLiteral("查看详情"), this);
    m_detailBtn->setObjectName(QStringLiteral("detailBtn"));
    m_detailBtn->setFocusPolicy(Qt::NoFocus);
    m_detailBtn->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { color: @theme; background: transparent; border: 1px solid @theme;"
                       " border-radius: 4px; font-size: 12px; }")));
    connect(m_detailBtn, &QPushButton::clicked, this, [this] {
        if (VLMASystemMsgCellDelegate *delegate = m_delegate.get())
            delegate->detailMsg(this);
    });
    // No selection highlight. Auto fill with a white Window palette paints the cell's own
    // background.
    setSelectionStyle(SelectionStyle::None);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Lays out at once, at the 375 fallback width, so the labels have geometry before the first
    // resize.
    layoutContent();
}

void VLMASystemMsgCell::configure(const QString &type, const QString &content, bool showsDetail, qint64 messageId)
{
    m_messageId = messageId;
    m_msgTypeLabel->setText(type);
    m_contentLabel->setText(content);
    // Hiding the button also drops the margin to kMarginWithoutButton, the same choice heightFor
    // makes.
    m_detailBtn->setHidden(!showsDetail);
    m_bottomMargin = showsDetail ? kMarginWithButton : kMarginWithoutButton;
    layoutContent();
}

// Example: a one-line content of font height h with the button gives 12 + 20 + 8 + h + 35 + 1. The
// type never changes the height, because its label's height is fixed.
qreal VLMASystemMsgCell::heightFor(const QString &type, const QString &content, bool showsDetail, int width)
{
    Q_UNUSED(type)
    return kTop + kTypeHeight + kGap + contentHeight(content, width)
           + (showsDetail ? kMarginWithButton : kMarginWithoutButton) + 1;
}

void VLMASystemMsgCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    layoutContent();
}

void VLMASystemMsgCell::layoutContent()
{
    // With no width yet (0), the layout assumes 375.
    const int w = width() > 0 ? width() : 375;
    m_msgTypeLabel->setGeometry(kLeft, kTop, w - 2 * kLeft, kTypeHeight);
    const int textTop = kTop + kTypeHeight + kGap;
    m_contentLabel->setGeometry(kLeft, textTop, contentWidth(w), contentHeight(m_contentLabel->text(), w));
    // The button sits 6 below the content, inside the 35 margin kept for it: 6 + 24 = 30.
    m_detailBtn->setGeometry(w - kLeft - kButtonWidth, textTop + m_contentLabel->height() + 6, kButtonWidth,
                             kButtonHeight);
}
