/*
 * Draws the bill list's filter bar: four image buttons spread across the width, of which at most
 * one is checked. Each button carries a tag, and FinanceTexts maps tags to bill filters and back.
 * A click goes through btnClicked, which moves the check, stores the filter and tells the
 * delegate. setType moves the check silently.
 */
#include "VLMFBillFilterView.h"

#include "Images.h"
#include "FinanceTexts.h"

#include <QIcon>
#include <QPainter>
#include <QToolButton>

namespace {
// An image button: the normal image, the selected one while checked.
class FilterButton : public QToolButton
{
public:
    FilterButton(int index, QWidget *parent)
        : QToolButton(parent)
    {
        // Images are picked by button index, and a missing image leaves a null QImage that draws
        // nothing.
        m_normal = Images::named(QStringLiteral("bill_filter_%1_n").arg(index));
        m_selected = Images::named(QStringLiteral("bill_filter_%1_s").arg(index));
        setCheckable(true);
        // Exclusivity is kept by the bar in btnClicked, not by Qt.
        setAutoExclusive(false);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage &image = isChecked() ? m_selected : m_normal;
        if (!image.isNull()) {
            // Fits the image inside the button, keeping its aspect ratio, and centres it.
            const QSize size = image.size().scaled(this->size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), image);
        }
    }
    // The bar decides the selection: a click only reports.
    void nextCheckState() override {}

private:
    QImage m_normal, m_selected;
};
} // namespace

VLMFBillFilterView::VLMFBillFilterView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filterView"));
    initViews();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void VLMFBillFilterView::initViews()
{
    for (int i = 0; i < 4; ++i) {
        auto *button = new FilterButton(i, this);
        // Button 0 carries tag 4 and the others carry their index, so the tags are 4, 1, 2 and 3.
        const int tag = i == 0 ? 4 : i;
        button->setObjectName(QStringLiteral("filterButton%1").arg(tag));
        button->setProperty("tag", tag);
        connect(button, &QToolButton::clicked, this, [this, button] { btnClicked(button); });
        m_buttons << button;
    }
}

void VLMFBillFilterView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Evenly spread: 20 in from each edge, 32 between the buttons, 6 from the top, 30 high.
    const int count = int(m_buttons.size());
    // At a width of 375, each button is (375 − 40 − 96) / 4 = 59 wide, and the buttons start at x
    // 20, 111, 202 and 293. qMax keeps a very narrow bar from giving a negative width.
    const int buttonWidth = qMax(0, (width() - 40 - 32 * (count - 1)) / count);
    for (int i = 0; i < count; ++i)
        m_buttons.at(i)->setGeometry(20 + i * (buttonWidth + 32), 6, buttonWidth, 30);
}

QAbstractButton *VLMFBillFilterView::buttonWithTag(int tag) const
{
    for (QAbstractButton *button : m_buttons) {
        if (button->property("tag").toInt() == tag)
            return button;
    }
    return nullptr;
}

void VLMFBillFilterView::btnClicked(QAbstractButton *button)
{
    // A click on the button that is already checked changes nothing and sends nothing.
    if (!button || button->isChecked())
        return;
    for (QAbstractButton *b : std::as_const(m_buttons))
        b->setChecked(false);
    button->setChecked(true);
    // The tag becomes the stored filter before the delegate hears of it, so a delegate reading the
    // bar sees the new filter.
    m_type = FinanceTexts::filterOfTag(button->property("tag").toInt());
    if (VLMFBillFilterViewDelegate *delegate = m_delegate.get())
        delegate->billFilterView(this, m_type);
}

void VLMFBillFilterView::setType(qint64 type)
{
    // Tells no delegate. If no button has the tag that the filter maps to, every button is left
    // unchecked.
    m_type = type;
    for (QAbstractButton *b : std::as_const(m_buttons))
        b->setChecked(false);
    if (QAbstractButton *button = buttonWithTag(FinanceTexts::tagOfFilter(type)))
        button->setChecked(true);
}
