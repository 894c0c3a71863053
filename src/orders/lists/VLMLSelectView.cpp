/*
 * Lays out six checkable image buttons in wrapping rows, keeps track of the one chosen complaint
 * reason, and tells the delegate when that choice changes. Every resize rebuilds all the buttons,
 * placing them at the frames computed for the phone screen's width and checking again whichever
 * one m_selectedTag names. Clicks go through btnClicked, which keeps exactly one button checked
 * once a reason has been picked.
 */
#include "VLMLSelectView.h"

#include "Images.h"
#include "PhoneWindow.h"

#include <QIcon>
#include <QPushButton>

namespace {
// The name is the tag followed by 's' when selected or 'n' when not; for example, tag 3 unselected
// gives "account_complain_3_n".
QString imageName(int tag, bool selected)
{
    return QStringLiteral("account_complain_%1_%2").arg(tag).arg(selected ? QLatin1Char('s') : QLatin1Char('n'));
}

QSize buttonSize(int tag)
{
    const QImage image = Images::named(imageName(tag, false));
    // A missing image falls back to 100×30, so every tag still gets a frame.
    return image.isNull() ? QSize(100, 30) : image.deviceIndependentSize().toSize();
}

// The frames of the buttons, tags 1 to 6, wrapped at `width`.
QList<QRect> frames(int width)
{
    QList<QRect> list;
    int x = VLMLSelectView::kGap;
    int y = VLMLSelectView::kGap;
    int rowBottom = y;
    for (int tag = 1; tag <= VLMLSelectView::kReasonCount; ++tag) {
        const QSize size = buttonSize(tag);
        // A button wraps only if it would pass the width and is not already first in its row, so a
        // button wider than the width sits alone on a row instead of pushing an empty row first.
        // At width 320 with 100-wide buttons, x runs 15, 130, then 245+100 > 320 wraps the third
        // to x 15, y 60.
        if (x + size.width() > width && x > VLMLSelectView::kGap) {
            x = VLMLSelectView::kGap;
            y = rowBottom + VLMLSelectView::kGap;
        }
        list.append(QRect(QPoint(x, y), size));
        // The next row starts below the last button placed, not below the tallest one in its row.
        rowBottom = y + size.height();
        x += size.width() + VLMLSelectView::kGap;
    }
    return list;
}
} // namespace

VLMLSelectView::VLMLSelectView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("selectView"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    rebuild();
}

int VLMLSelectView::rowsHeightForWidth(int width)
{
    int bottom = 0;
    for (const QRect &frame : frames(width))
        bottom = qMax(bottom, frame.bottom() + 1);
    // QRect::bottom() is top + height − 1, so the +1 gives the true edge. For two 30-high rows
    // this is 90, plus 15, giving 105.
    return bottom + kGap;
}

QPushButton *VLMLSelectView::buttonWithTag(int tag) const
{
    // QList::value gives nullptr for tags outside 1 to 6.
    return m_buttons.value(tag - 1);
}

void VLMLSelectView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void VLMLSelectView::rebuild()
{
    // Any pointer taken earlier from buttons() or buttonWithTag() is deleted here.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // Rows wrap at the phone screen's width, as the reasons were drawn for it.
    const QList<QRect> placed = frames(PhoneWindow::mainScreenBounds().width());
    for (int tag = 1; tag <= kReasonCount; ++tag) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("reason_%1").arg(tag));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFlat(true);
        QIcon icon;
        icon.addPixmap(Images::pixmapNamed(imageName(tag, false)), QIcon::Normal, QIcon::Off);
        icon.addPixmap(Images::pixmapNamed(imageName(tag, true)), QIcon::Normal, QIcon::On);
        button->setIcon(icon);
        button->setIconSize(placed.at(tag - 1).size());
        button->setGeometry(placed.at(tag - 1));
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
        // The reason already chosen keeps its look through every rebuild.
        button->setChecked(tag == m_selectedTag);
        connect(button, &QPushButton::clicked, this, [this, tag] { btnClicked(tag); });
        button->show();
        m_buttons.append(button);
    }
}

void VLMLSelectView::btnClicked(int tag)
{
    if (tag == m_selectedTag) {
        // Tapping the chosen reason again keeps it chosen and reports nothing.
        if (QPushButton *button = buttonWithTag(tag))
            button->setChecked(true);
        return;
    }
    m_selectedTag = tag;
    // A checkable button toggles itself on click; this pass leaves only the new choice checked.
    for (QPushButton *button : std::as_const(m_buttons))
        button->setChecked(button == buttonWithTag(tag));
    if (VLMLSelectViewDelegate *d = delegate())
        d->selectView(this, quint64(tag));
}
