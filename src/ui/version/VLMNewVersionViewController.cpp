/*
 * Lays out kPages image cells side by side in a strip widget and moves them all by a single
 * horizontal offset, m_offset, with no scroll area. The strip's event filter turns mouse drags
 * into setContentOffset calls, and a release snaps to the nearest page with an animation. Every
 * offset change runs layoutPages, which places the cells, button and dots, then
 * scrollViewDidScroll, which updates the dots. The start button is made lazily and reparented into
 * the last page's image view.
 */
#include "VLMNewVersionViewController.h"

#include "Images.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "PageControl.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "ScreenRegistry.h"
#include "VLMHImageCell.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVariantAnimation>

#include <cmath>

VLMNewVersionViewController::VLMNewVersionViewController(QWidget *parent)
    : ViewController(parent)
{
}

qreal VLMNewVersionViewController::pageWidth() const
{
    // Falls back to the main screen's width before the strip exists or while it has no width yet,
    // so offsets computed before the first layout still land on page boundaries.
    return m_collectionView && m_collectionView->width() > 0 ? m_collectionView->width()
                                                             : PhoneWindow::mainScreenBounds().width();
}

void VLMNewVersionViewController::viewDidLoad()
{
    m_collectionView = new QWidget(this);
    m_collectionView->setObjectName(QStringLiteral("guidePages"));
    m_collectionView->setAttribute(Qt::WA_StyledBackground, true);
    m_collectionView->setStyleSheet(QStringLiteral("#guidePages { background: white; }"));
    m_collectionView->setGeometry(rect());
    m_collectionView->installEventFilter(this);
    for (int row = 0; row < kPages; ++row)
        m_cells.append(makeCell(row));

    auto *dots = new PageControl(this);
    dots->setNumberOfPages(kPages);
    dots->setCurrentPageIndicatorTintColor(Theme::theme());
    dots->setPageIndicatorTintColor(Theme::pageDot());
    m_pageControl = dots;
    layoutPages();
    // Made after the view may already be on screen: show them explicitly.
    m_collectionView->show();
    for (VLMHImageCell *cell : m_cells)
        cell->show();
    dots->show();
}

VLMHImageCell *VLMNewVersionViewController::makeCell(int row)
{
    // The last page has an identifier of its own, so the start button never
    // travels to another page with a reused cell.
    auto *cell = new VLMHImageCell(row < kPages - 1 ? QStringLiteral("imagecell1") : QStringLiteral("imagecell2"),
                                   m_collectionView);
    cell->setObjectName(QStringLiteral("guidePage%1").arg(row));
    cell->setImage(Images::named(QStringLiteral("newversion_%1.jpg").arg(row)));
    if (row == kPages - 1) {
        // Turns mouse events back on for the last image view, which is about to hold the start
        // button.
        cell->imageView()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setupLastImageView(cell->imageView());
    }
    return cell;
}

QPushButton *VLMNewVersionViewController::startButton()
{
    if (!m_startButton) {
        m_startButton = new QPushButton(QStringLiteral("开始体验"));
        m_startButton->setObjectName(QStringLiteral("startButton"));
        m_startButton->setIcon(QIcon(Images::pixmapNamed(QStringLiteral("start_btn"))));
        m_startButton->setStyleSheet(Theme::styleSheet(QStringLiteral(
            "QPushButton { background: @theme; color: white; border: none; border-radius: 8px; font-size: 16px; }")));
        connect(m_startButton, &QPushButton::clicked, this, &VLMNewVersionViewController::startClick);
    }
    return m_startButton;
}

void VLMNewVersionViewController::setupLastImageView(QWidget *view)
{
    // Reparenting hides a widget, which is why it is shown again right after.
    startButton()->setParent(view);
    startButton()->show();
}

void VLMNewVersionViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutPages();
}

void VLMNewVersionViewController::layoutPages()
{
    if (!m_collectionView)
        return;
    m_collectionView->setGeometry(rect());
    const qreal w = pageWidth();
    const int h = m_collectionView->height();
    for (int row = 0; row < m_cells.size(); ++row)
        m_cells.at(row)->setGeometry(int(std::lround(row * w - m_offset)), 0, int(w), h);
    if (m_startButton)
        m_startButton->setGeometry(int(w * 0.5) - 50, h - 80 - 20, 100, 40);
    if (m_pageControl) {
        const QSize dots = m_pageControl->sizeHint();
        m_pageControl->setGeometry(int(width() * 0.5) - dots.width() / 2, height() - 30 - dots.height() / 2,
                                   dots.width(), dots.height());
        m_pageControl->raise();
    }
}

int VLMNewVersionViewController::pageForOffset(qreal offset, qreal pageWidth)
{
    if (pageWidth <= 0)
        return 0;
    // Rounds to the nearest page: with width 360, offset 179 gives page 0 and offset 180 gives
    // page 1.
    return int(offset / pageWidth + 0.5);
}

void VLMNewVersionViewController::scrollViewDidScroll()
{
    if (m_pageControl)
        m_pageControl->setCurrentPage(pageForOffset(m_offset, pageWidth()));
}

void VLMNewVersionViewController::setContentOffset(qreal offset, bool animated)
{
    // Offsets run from 0 to the start of the last page: with kPages 4 and width 360, the maximum
    // is 1080.
    const qreal max = (kPages - 1) * pageWidth();
    const qreal target = qBound<qreal>(0, offset, max);
    // A running settle animation is stopped first so it cannot keep writing m_offset against a
    // drag or a new target.
    if (m_settle)
        m_settle->stop();
    if (!animated || !ViewController::animationsEnabled()) {
        m_offset = target;
        layoutPages();
        scrollViewDidScroll();
        return;
    }
    // Each step writes m_offset and redoes layout and dots; DeleteWhenStopped frees the animation
    // when it ends or is stopped, and m_settle then becomes null.
    auto *settle = new QVariantAnimation(this);
    settle->setDuration(250);
    settle->setEasingCurve(QEasingCurve::OutCubic);
    settle->setStartValue(m_offset);
    settle->setEndValue(target);
    connect(settle, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        layoutPages();
        scrollViewDidScroll();
    });
    m_settle = settle;
    settle->start(QAbstractAnimation::DeleteWhenStopped);
}

bool VLMNewVersionViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_collectionView)
        return ViewController::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragging = true;
        m_dragStartX = mouse->position().x();
        m_dragStartOffset = m_offset;
        return true;
    }
    case QEvent::MouseMove:
        // Dragging right by 100 pixels from offset 360 asks for offset 260, measured from the
        // press and not from the last move; setContentOffset clamps it to the ends.
        if (m_dragging) {
            // Paging without bounce: the strip follows the finger within its ends.
            setContentOffset(m_dragStartOffset - (static_cast<QMouseEvent *>(event)->position().x() - m_dragStartX));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            setContentOffset(pageForOffset(m_offset, pageWidth()) * pageWidth(), true);
            return true;
        }
        break;
    default: break;
    }
    return ViewController::eventFilter(watched, event);
}

void VLMNewVersionViewController::startClick()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    presentViewController(screens->createNavigation(screens->create(ScreenName::Login)), true);
}
