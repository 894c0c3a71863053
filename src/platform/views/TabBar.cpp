/*
 * Draws a row of equal-width tab buttons, one per item, over a bar colour with a hairline top
 * border. setItems rebuilds the buttons, each checked from the stored selected index; a click only
 * emits tabClicked and restores the checked state, so selection changes only through
 * setSelectedIndex. Each button repaints from its item whenever the item emits changed, drawing a
 * 25-point image tinted in the title colour unless a selected image is given, a small title below
 * and a red badge bubble at the image's top right.
 */
#include "TabBar.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>

namespace {

// One tab: image over title, a red bubble for the badge.
class TabBarButton : public QAbstractButton
{
public:
    TabBarButton(TabBar *bar, int index)
        : QAbstractButton(bar)
        , m_bar(bar)
        , m_index(index)
    {
        setCheckable(true);
        setObjectName(QStringLiteral("tabBarButton%1").arg(index));
        setCursor(Qt::PointingHandCursor);
    }

    void setItem(TabBarItem *item)
    {
        m_item = item;
        setText(item ? item->title() : QString());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const bool selected = isChecked();
        const QColor color = selected ? m_bar->selectedTitleColor() : m_bar->titleColor();
        const QRect imageRect((width() - 25) / 2, 5, 25, 25);
        if (m_item) {
            // The selected image is used only while checked and when one is given; otherwise the
            // plain image.
            QImage image = selected && !m_item->selectedImage().isNull() ? m_item->selectedImage() : m_item->image();
            if (!image.isNull()) {
                // Tinting applies whenever the plain image is drawn, so a supplied selected image
                // keeps its own colours.
                if (!selected || m_item->selectedImage().isNull()) {
                    // Plain images are drawn as templates in the title colour.
                    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                    QPainter tint(&image);
                    // SourceIn keeps the image's alpha and replaces its colour, so the shape stays
                    // and fills with the title colour.
                    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                    tint.fillRect(image.rect(), color);
                }
                const QSizeF logical = image.deviceIndependentSize();
                QSizeF fit = logical.scaled(QSizeF(imageRect.size()), Qt::KeepAspectRatio);
                // Images larger than the 25-point box shrink to fit with their proportions kept;
                // smaller ones keep their logical size and are never enlarged, e.g. 50 by 40
                // becomes 25 by 20, while 20 by 20 stays.
                if (logical.width() <= imageRect.width() && logical.height() <= imageRect.height())
                    fit = logical;
                const QRectF target(imageRect.center().x() - fit.width() / 2 + 0.5,
                                    imageRect.center().y() - fit.height() / 2 + 0.5, fit.width(), fit.height());
                p.drawImage(target, image);
            }
        }
        QFont f = font();
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(color);
        // The title sits in a 14-point strip starting at y 33, just under the image box.
        p.drawText(QRect(0, 33, width(), 14), Qt::AlignHCenter | Qt::AlignTop, text());

        const QString badge = m_item ? m_item->badgeValue() : QString();
        if (!badge.isEmpty()) {
            QFont bf = font();
            bf.setPixelSize(11);
            p.setFont(bf);
            const int textW = QFontMetrics(bf).horizontalAdvance(badge);
            // The bubble is at least 18 wide, a circle for one character, and widens with 5 points
            // of padding each side for longer text.
            const int bw = qMax(18, textW + 10);
            // It starts 6 points left of the image box's right edge, so it overlaps the image's
            // top-right corner.
            const QRect bubble(imageRect.right() - 6, 2, bw, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 59, 48));
            p.drawRoundedRect(bubble, 9, 9);
            p.setPen(Qt::white);
            p.drawText(bubble, Qt::AlignCenter, badge);
        }
    }

private:
    TabBar *m_bar;
    int m_index;
    QPointer<TabBarItem> m_item;
};

} // namespace

TabBar::TabBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabBar"));
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Old items are disconnected so their changed signals no longer reach buttons about to be
    // deleted.
    for (const auto &item : std::as_const(m_items)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    // Buttons may be the sender of the click that led here.
    for (QAbstractButton *b : std::as_const(m_buttons)) {
        // Hiding now removes the button from view at once, while deletion waits.
        b->hide();
        b->deleteLater();
    }
    m_buttons.clear();
    m_items.clear();
    for (int i = 0; i < items.size(); ++i) {
        TabBarItem *item = items[i];
        m_items.append(item);
        auto *button = new TabBarButton(this, i);
        button->setItem(item);
        // New buttons take the stored selection, so a setSelectedIndex made before setItems still
        // applies.
        button->setChecked(i == m_selected);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // Checked state follows the controller's selection, not the click.
            if (auto *b = this->button(i))
                b->setChecked(i == m_selected);
            emit tabClicked(i);
        });
        if (item) {
            // The button is the context object, so this connection goes when that button is
            // deleted.
            connect(item, &TabBarItem::changed, button, [button, item] { button->setItem(item); });
        }
        button->show();
        m_buttons.append(button);
    }
    layoutButtons();
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> out;
    for (const auto &item : m_items)
        out.append(item);
    return out;
}

void TabBar::setSelectedIndex(int index)
{
    // There is no range check: an index outside the buttons leaves every button unchecked.
    m_selected = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
}

void TabBar::setTitleColors(const QColor &normal, const QColor &selected)
{
    m_normalColor = normal;
    m_selectedColor = selected;
    for (auto *b : std::as_const(m_buttons))
        b->update();
}

void TabBar::setTintColor(const QColor &color)
{
    m_tint = color;
    // The tint also becomes the selected title colour, replacing the one given to setTitleColors.
    m_selectedColor = color;
    for (auto *b : std::as_const(m_buttons))
        b->update();
}

void TabBar::setBarColor(const QColor &color)
{
    m_barColor = color;
    update();
}

QAbstractButton *TabBar::button(int index) const
{
    // QList::value returns null for an out-of-range index rather than failing.
    return m_buttons.value(index);
}

QString TabBar::badgeText(int index) const
{
    const auto item = m_items.value(index);
    return item ? item->badgeValue() : QString();
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_barColor);
    // A 1 px translucent black line darkens the bar's top edge.
    p.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 50));
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void TabBar::layoutButtons()
{
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        // The edges come from integer division of the width, so the buttons tile with no gap:
        // width 375 over 4 gives edges 0, 93, 187, 281, 375.
        const int x0 = width() * i / n;
        const int x1 = width() * (i + 1) / n;
        m_buttons[i]->setGeometry(x0, 0, x1 - x0, kHeight);
    }
}
