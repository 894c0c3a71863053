/*
 * Builds a sideways tab strip: a fixed-height white widget holding a scroll area whose content
 * widget carries one checkable button per title and thin separator labels between them. Each
 * button gets the view's width divided by the title count for up to five titles, else a fifth of
 * the screen width, and the content is sized to fit so any beyond five scroll. Selection is a
 * 1-based tag kept as a property on each button; click() unchecks the last selected button, checks
 * the sender and tells the delegate.
 */
#include "DJQClassifyView.h"

#include "PhoneWindow.h"
#include "Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>

namespace {
constexpr int kClassifyViewHeight = 44;
constexpr int kScreenfulOfButtons = 5;
} // namespace

DJQClassifyView::DJQClassifyView(const QColor &color, const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_array(titles)
{
    setObjectName(QStringLiteral("classifyView"));
    // The buttons and lines below are laid out once, from this width.
    setGeometry(0, 0, PhoneWindow::mainScreenBounds().width(), kClassifyViewHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);

    m_scollView = new QScrollArea(this);
    m_scollView->setObjectName(QStringLiteral("scollView"));
    m_scollView->setGeometry(0, 0, width(), kClassifyViewHeight);
    m_scollView->setFrameShape(QFrame::NoFrame);
    m_scollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Off so the content keeps the width initButtons gives it instead of being fitted to the
    // viewport, which is what lets it scroll.
    m_scollView->setWidgetResizable(false);
    m_scollView->viewport()->setAutoFillBackground(true);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("classifyContent"));
    m_content->setAutoFillBackground(true);
    m_content->setPalette(pal);
    m_scollView->setWidget(m_content);
    // Dragging sideways scrolls, as a finger would.
    QScroller::grabGesture(m_scollView->viewport(), QScroller::LeftMouseButtonGesture);

    initButtons();
    initLines();
}

DJQClassifyView *DJQClassifyView::classifyViewWithColor(const QColor &color, const QStringList &titles)
{
    return new DJQClassifyView(color, titles);
}

int DJQClassifyView::contentWidth() const
{
    return m_content ? m_content->width() : 0;
}

void DJQClassifyView::initButtons()
{
    // With no titles there are no buttons and the selected tag stays 0.
    if (m_array.isEmpty()) {
        m_content->resize(0, kClassifyViewHeight);
        return;
    }
    const int count = int(m_array.size());
    // E.g. 3 titles on a 375 wide view give 125 each; 8 titles on a 375 wide screen give 75 each
    // on a 600 wide content.
    const qreal w =
        count < 6 ? qreal(width()) / count : qreal(PhoneWindow::mainScreenBounds().width()) / kScreenfulOfButtons;
    m_content->resize(qRound(w * count), kClassifyViewHeight);
    QFont font = Theme::systemFont(15);
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(m_array.at(i), m_content);
        button->setObjectName(QStringLiteral("classifyButton%1").arg(i + 1));
        // Each edge is rounded, not each width: 3 titles on 320 give w 106.67, edges 0, 107, 213,
        // 320 and widths 107, 106, 107, with no gap.
        const int left = qRound(w * i);
        button->setGeometry(left, 0, qRound(w * (i + 1)) - left, kClassifyViewHeight);
        button->setFont(font);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(
            Theme::styleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:@secondary;}")));
        // The first title starts selected, matching m_selectTag = 1 below.
        button->setChecked(i == 0);
        button->setProperty("tag", i + 1);
        connect(button, &QPushButton::clicked, this, [this, button] { click(button); });
        m_buttons << button;
    }
    m_selectTag = 1;
}

void DJQClassifyView::initLines()
{
    const int count = int(m_array.size());
    if (count < 2)
        return;
    // An integer step: 3 titles on 320 put the lines at 106 and 212.
    const int step = count < 6 ? width() / count : PhoneWindow::mainScreenBounds().width() / kScreenfulOfButtons;
    for (int i = 1; i < count; ++i) {
        auto *line = new QLabel(m_content);
        line->setObjectName(QStringLiteral("classifyLine%1").arg(i));
        // Inset 10 at top and bottom, so 24 high in the 44 high strip.
        line->setGeometry(step * i, 10, 1, height() - 20);
        line->setAutoFillBackground(true);
        line->setStyleSheet(Theme::styleSheet(QStringLiteral("background:@separator;")));
        // Taps fall through the lines to the buttons under them.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QPushButton *DJQClassifyView::button(qint64 tag) const
{
    // Tag 0, meaning nothing selected, gives null.
    return tag >= 1 && tag <= m_buttons.size() ? m_buttons.at(tag - 1) : nullptr;
}

void DJQClassifyView::click(QPushButton *sender)
{
    if (!sender)
        return;
    if (QPushButton *old = button(m_selectTag))
        old->setChecked(false);
    // A checkable button unchecks itself when its checked state is clicked, so a tap on the
    // selected button is set back to checked here.
    sender->setChecked(true);
    m_selectTag = sender->property("tag").toLongLong();
    // The delegate hears every tap, including one on the button already selected.
    if (DJQClassifyViewDelegate *d = delegate())
        d->classView(this, m_selectTag);
}

void DJQClassifyView::setDelegate(DJQClassifyViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

DJQClassifyViewDelegate *DJQClassifyView::delegate() const
{
    return m_delegate.get();
}
