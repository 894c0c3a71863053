/*
 * Draws the navigation bar and puts a screen's NavigationItem in it: a centred title label or the
 * item's title view, and left and right slots that each hold one BarButtonItem. setItem connects
 * the item's changed signal to rebuild. rebuild picks the title view and the items, refills each
 * slot through fillSlot, then calls layoutItems to place everything in the bar area below the
 * status strip. Looks start from a process-wide default set that the constructor copies, so the
 * static setters affect only bars made afterwards. The instance setters restyle this bar only.
 */
#include "NavigationBar.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {
struct BarLook
{
    QColor barColor{248, 248, 248};
    QColor titleColor{Qt::black};
    QFont titleFont;
    QColor itemColor{0, 122, 255};
    QColor itemDisabledColor{209, 209, 209};
    QFont itemFont;
    QFont itemDisabledFont;
    BarLook()
    {
        titleFont.setPixelSize(17);
        titleFont.setBold(true);
        itemFont.setPixelSize(16);
        itemDisabledFont.setPixelSize(14);
    }
};

// A function-local static, built on first use. The static setters write into it, and the
// constructor copies it, so a change never reaches a bar that already exists.
BarLook &defaults()
{
    static BarLook look;
    return look;
}

// The title, cut to its width with an ellipsis when it is drawn. Measuring
// loads the title font, which a bar that is never drawn (the login screen,
// the first screen of every start, hides its bar) need not pay for.
class TitleLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        // The label keeps its full text and shortens it only while painting, so text() still
        // returns the whole title.
        style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()),
                              foregroundRole());
    }
};

// Holds one bar item. A tap delivered to the slot itself (not taken by the
// item's own button) runs the item, so the whole slot is the touch target.
class ItemSlot : public QWidget
{
public:
    using QWidget::QWidget;
    QPointer<BarButtonItem> item;

protected:
    // Accepting the press makes Qt send the matching release to this slot.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // A release outside the slot cancels the tap. The QPointer turns null if the item has been
        // destroyed, so a deleted item is not run.
        if (item && rect().contains(event->position().toPoint()))
            item->trigger();
    }
};
} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
{
    const BarLook &look = defaults();
    m_barColor = look.barColor;
    m_titleColor = look.titleColor;
    m_titleFont = look.titleFont;
    m_itemColor = look.itemColor;
    m_itemDisabledColor = look.itemDisabledColor;
    m_itemFont = look.itemFont;
    m_itemDisabledFont = look.itemDisabledFont;

    m_title = new TitleLabel(this);
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_leftSlot = new ItemSlot(this);
    m_leftSlot->setObjectName(QStringLiteral("navigationLeftItem"));
    m_rightSlot = new ItemSlot(this);
    m_rightSlot->setObjectName(QStringLiteral("navigationRightItem"));
    // The slots stay hidden until fillSlot gives them an item. layoutItems skips hidden slots when
    // it reserves side space.
    m_leftSlot->hide();
    m_rightSlot->hide();
    // Pushes the default title colour and font onto the label's palette and font, and lays the bar
    // out.
    setTitleTextAttributes(m_titleColor, m_titleFont);
}

void NavigationBar::setBarColor(const QColor &color)
{
    m_barColor = color;
    update();
}

void NavigationBar::setTitleTextAttributes(const QColor &color, const QFont &font)
{
    m_titleColor = color;
    m_titleFont = font;
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, color);
    m_title->setPalette(pal);
    m_title->setFont(font);
    layoutItems();
}

void NavigationBar::setItemTextAttributes(const QColor &color, const QFont &font, const QColor &disabledColor,
                                          const QFont &disabledFont)
{
    m_itemColor = color;
    m_itemFont = font;
    m_itemDisabledColor = disabledColor;
    m_itemDisabledFont = disabledFont;
    // Title buttons get their font and style sheet only when fillSlot creates them, so the slots
    // must be rebuilt before the new look shows.
    rebuild();
}

void NavigationBar::setDefaultBarColor(const QColor &color)
{
    defaults().barColor = color;
}

void NavigationBar::setDefaultTitleTextAttributes(const QColor &color, const QFont &font)
{
    defaults().titleColor = color;
    defaults().titleFont = font;
}

void NavigationBar::setDefaultItemTextAttributes(const QColor &color, const QFont &font, const QColor &disabledColor,
                                                 const QFont &disabledFont)
{
    BarLook &look = defaults();
    look.itemColor = color;
    look.itemFont = font;
    look.itemDisabledColor = disabledColor;
    look.itemDisabledFont = disabledFont;
}

void NavigationBar::setItem(NavigationItem *item, BarButtonItem *backItem)
{
    // Stops the previous item's changes from rebuilding this bar after another item has replaced
    // it.
    if (m_item)
        disconnect(m_item, &NavigationItem::changed, this, nullptr);
    m_item = item;
    m_backItem = backItem;
    if (item)
        connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

QString NavigationBar::titleText() const
{
    return m_item ? m_item->title() : QString();
}

void NavigationBar::rebuild()
{
    // Title or title view.
    QWidget *view = m_item ? m_item->titleView() : nullptr;
    // The old view is hidden only while this bar still parents it, because its owner may have
    // moved it somewhere else.
    if (m_titleView && m_titleView != view && m_titleView->parentWidget() == this)
        m_titleView->hide();
    m_titleView = view;
    if (view) {
        view->setParent(this);
        view->show();
        m_title->hide();
    } else {
        m_title->show();
    }
    BarButtonItem *left = m_item ? m_item->leftBarButtonItem() : nullptr;
    // The back item is used only when the screen has no left item of its own.
    if (!left)
        left = m_backItem;
    fillSlot(m_leftSlot, left);
    fillSlot(m_rightSlot, m_item ? m_item->rightBarButtonItem() : nullptr);
    layoutItems();
}

void NavigationBar::fillSlot(QWidget *slot, BarButtonItem *item)
{
    // Let go of what the slot showed: custom views belong to their items, title
    // buttons to the slot.
    const QObjectList kids = slot->children();
    for (QObject *child : kids) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w)
            continue;
        // Buttons that fillSlot made are deleted. Custom views are only unparented, so they are
        // not destroyed with the slot. The current item's own view stays where it is.
        if (w->property("qx_titleButton").toBool()) {
            w->hide();
            w->deleteLater();
        } else if (!item || w != item->customView()) {
            w->hide();
            w->setParent(nullptr);
        }
    }
    // The cast holds because both slots are created as ItemSlot in the constructor.
    static_cast<ItemSlot *>(slot)->item = item;
    if (!item) {
        slot->hide();
        return;
    }
    QWidget *content = item->customView();
    if (content) {
        content->setParent(slot);
        // An explicitly resized view keeps its size, otherwise its size hint is used. The result
        // is clamped between 1x1 and 200 by the bar height. For example, a 300x60 hint becomes
        // 200x44.
        QSize size = content->testAttribute(Qt::WA_Resized) ? content->size() : content->sizeHint();
        size = size.expandedTo(QSize(1, 1)).boundedTo(QSize(200, NavigationBar::kBarHeight));
        content->setGeometry(QRect(QPoint(0, 0), size));
        content->setEnabled(item->isEnabled());
        content->show();
        slot->resize(size);
    } else {
        auto *button = new QToolButton(slot);
        button->setProperty("qx_titleButton", true);
        button->setAutoRaise(true);
        button->setText(item->title());
        button->setEnabled(item->isEnabled());
        button->setFont(item->isEnabled() ? m_itemFont : m_itemDisabledFont);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }"
                                             "QToolButton:disabled { color: %2; }")
                                  .arg(m_itemColor.name(QColor::HexArgb), m_itemDisabledColor.name(QColor::HexArgb)));
        // The connection's context is the item, and the guard skips the call if the item has gone
        // by the time of the click.
        QPointer<BarButtonItem> guard(item);
        connect(button, &QToolButton::clicked, item, [guard] {
            if (guard)
                guard->trigger();
        });
        // The button is at least 44 wide. A 20-wide hint gives 44, and a 60-wide hint gives 68.
        const int w = qMax(44, button->sizeHint().width() + 8);
        button->setGeometry(0, 0, w, NavigationBar::kBarHeight);
        button->show();
        slot->resize(w, NavigationBar::kBarHeight);
    }
    slot->show();
}

void NavigationBar::layoutItems()
{
    const int top = kStatusHeight;
    const int w = width();
    int leftW = 0, rightW = 0;
    if (!m_leftSlot->isHidden()) {
        // Centres the slot vertically in the bar. A 30-high slot goes to y = 20 + 7 = 27.
        m_leftSlot->move(8, top + (kBarHeight - m_leftSlot->height()) / 2);
        leftW = 8 + m_leftSlot->width();
    }
    if (!m_rightSlot->isHidden()) {
        m_rightSlot->move(w - 8 - m_rightSlot->width(), top + (kBarHeight - m_rightSlot->height()) / 2);
        rightW = 8 + m_rightSlot->width();
    }
    // Both sides reserve the wider slot's space, so the title stays centred. With a width of 375,
    // a 50-wide left slot and no right slot: leftW = 58, side = 66, and titleW = 375 − 132 = 243.
    const int side = qMax(leftW, rightW) + 8;
    const int titleW = qMax(0, w - 2 * side);
    if (m_titleView) {
        QSize s = m_titleView->testAttribute(Qt::WA_Resized) ? m_titleView->size() : m_titleView->sizeHint();
        s = s.boundedTo(QSize(titleW, kBarHeight));
        // The title view is centred on the whole bar width, but is never wider than the space
        // between the slots.
        m_titleView->setGeometry((w - s.width()) / 2, top + (kBarHeight - s.height()) / 2, s.width(), s.height());
    }
    const QString text = titleText();
    // The text is refreshed on every layout, so a title change that reaches the bar through
    // rebuild shows here. The tooltip carries the full text, because the label draws it shortened.
    m_title->setText(text);
    m_title->setToolTip(text);
    m_title->setGeometry(side, top, titleW, kBarHeight);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole widget, the status strip included.
    p.fillRect(rect(), m_barColor);
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The right slot and the title width depend on the bar's width, so a resize repeats the
    // layout.
    layoutItems();
}
