/*
 * Builds the six-function grid from entries(). Each button gets its tag, icon, caption and a fixed
 * position derived from the screen width, and a click sends its tag to the weak delegate. The same
 * entries list also supplies the captions for VLMHomeTypeCell.
 */
#include "VLMHXTypeCell.h"

#include "Images.h"
#include "PhoneWindow.h"
#include "Theme.h"

#include <QToolButton>

namespace {
constexpr int kRowPitch = 80;
constexpr int kTypeButtonHeight = 79;
constexpr int kIconSize = 36;
} // namespace

QList<VLMHXTypeCell::Entry> VLMHXTypeCell::entries()
{
    return {
        {"home_orderIcon", "提供帮助"}, {"home_receviceIcon", "获取帮助"}, {"home_knockIcon", "我要抢单"},
        {"home_shareIcon", "分享栖蓝"}, {"home_signIcon", "每日签到"},     {"home_termIcon", "我的团队"},
    };
}

VLMHXTypeCell::VLMHXTypeCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Theme::greyBackground());
    // The two columns share the width minus a 1-point gap. On a 375-wide screen w = 187 and the
    // right column starts at 188. Rows sit 80 apart with buttons 79 high, so three rows end at
    // 239, the row height.
    const int w = (PhoneWindow::mainScreenBounds().width() - 1) / 2;
    QFont font = Theme::systemFont(15);
    const QList<Entry> all = entries();
    for (int i = 0; i < all.size(); ++i) {
        auto *button = new QToolButton(this);
        const qint64 tag = i + 1;
        button->setObjectName(QStringLiteral("gridButton%1").arg(tag));
        button->setProperty("tag", tag);
        button->setGeometry((i % 2) * (w + 1), (i / 2) * kRowPitch, w, kTypeButtonHeight);
        button->setText(QString::fromUtf8(all.at(i).caption));
        button->setIcon(QIcon(Images::pixmapNamed(QString::fromLatin1(all.at(i).icon), QSize(kIconSize, kIconSize))));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFont(font);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(
            Theme::styleSheet(QStringLiteral("QToolButton{background:white;border:none;color:@secondary;}"
                                               "QToolButton:pressed{background:@light;}")));
        // The tag is captured by value, so each button reports its own number. Nothing happens
        // without a delegate.
        connect(button, &QToolButton::clicked, this, [this, tag] {
            if (VLMHXTypeCellDelegate *d = m_delegate.get())
                d->cliclkIcon(this, tag);
        });
        m_buttons << button;
    }
}

QToolButton *VLMHXTypeCell::button(qint64 tag) const
{
    // A tag outside 1 to the button count gives null.
    return tag >= 1 && tag <= m_buttons.size() ? m_buttons.at(tag - 1) : nullptr;
}
