/*
 * Base data screen without a table of its own. viewDidLoad paints a white background.
 * didLoadSubViews, which the subclass calls after building its views, lays the loading overlay
 * over the whole screen and runs startRequest through it. It then asks the refresh hooks for a
 * table or grid to carry a header and a footer. The attach helper hands a control to a TableView
 * or a CollectionView, and a control that nobody takes is deleted. The mask helpers and
 * resizeEvent reach the overlay only while it exists.
 */
#include "QXBasicViewController.h"

#include "CollectionView.h"
#include "PhoneApplication.h"
#include "QXMaskView.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "TableView.h"

#include <memory>

// A table or a grid takes the control; any other answer drops it.
template <typename Control>
static bool attach(QWidget *answer, Control *control)
{
    // if constexpr picks the header or the footer setter at compile time, so one helper serves
    // both control types.
    if (auto *table = qobject_cast<TableView *>(answer)) {
        if constexpr (std::is_same_v<Control, RefreshHeader>)
            table->setRefreshHeader(control);
        else
            table->setRefreshFooter(control);
        return true;
    }
    if (auto *grid = qobject_cast<CollectionView *>(answer)) {
        if constexpr (std::is_same_v<Control, RefreshHeader>)
            grid->setRefreshHeader(control);
        else
            grid->setRefreshFooter(control);
        return true;
    }
    // Neither a TableView nor a CollectionView, null included, so the caller still owns the
    // control.
    return false;
}

QXBasicViewController::QXBasicViewController(QWidget *parent)
    : ViewController(parent)
{
}

QXBasicViewController::QXBasicViewController(QXBasicViewModel *viewModel, QWidget *parent)
    : ViewController(parent)
{
    Q_UNUSED(viewModel)
}

QXBasicViewController::~QXBasicViewController()
{
    // A removed overlay is no longer a child that Qt would delete with the screen.
    if (m_maskView && !m_maskView->parent())
        delete m_maskView;
}

void QXBasicViewController::setMaskView(QXMaskView *maskView)
{
    m_maskView = maskView;
}

void QXBasicViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // autoFillBackground must be on for the palette's Window colour to be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void QXBasicViewController::didLoadSubViews()
{
    QPointer<QXBasicViewController> self(this);
    auto *mask = QXMaskView::maskViewWithReloadAction([self] {
        if (self)
            self->startRequest();
    });
    m_maskView = mask;
    mask->setParent(this);
    // This takes rect() as it is now; resizeEvent keeps the overlay matching while it is shown on
    // this screen.
    mask->setGeometry(rect());
    mask->raise();
    mask->show();

    // startRequest runs now, before any refresh control exists.
    mask->addFreshTarget(this, "startRequest");
    // startRequest may have destroyed the screen, and nothing below may touch it then.
    if (!self)
        return;

    // The hook is asked twice: first with null, to learn whether a header is wanted at all, then
    // with the new header, to get the widget that should carry it.
    if (refreshHeaderInView(nullptr)) {
        auto holder = std::make_shared<QPointer<RefreshHeader>>();
        auto *header = new RefreshHeader([self, holder] {
            if (self && *holder)
                self->reloadNewdata(*holder);
        });
        *holder = header;
        header->setObjectName(QStringLiteral("refreshHeader"));
        header->setLastUpdatedTimeHidden(true);
        // The header has no parent yet, so one that no view takes must be deleted here.
        if (!attach(refreshHeaderInView(header), header))
            delete header;
    }

    if (refreshFooterInView(nullptr)) {
        auto holder = std::make_shared<QPointer<RefreshFooter>>();
        auto *footer = new RefreshFooter([self, holder] {
            if (self && *holder)
                self->reloadPagedata(*holder);
        });
        *holder = footer;
        footer->setObjectName(QStringLiteral("refreshFooter"));
        footer->setNoMoreDataTitle(QStringLiteral("已经到底了"));
        if (!attach(refreshFooterInView(footer), footer))
            delete footer;
    }
}

void QXBasicViewController::refreshForNewData()
{
    PhoneApplication::shared()->setNetworkActivityIndicatorVisible(true);
    startRequest();
}

void QXBasicViewController::reloadNewdata(RefreshHeader *sender)
{
    if (sender && sender->isRefreshing())
        refreshForNewData();
}

void QXBasicViewController::reloadPagedata(RefreshFooter *sender)
{
    if (sender && sender->isRefreshing())
        refreshForPageData();
}

void QXBasicViewController::maskSetTitleType(int titleType)
{
    // Each mask helper does nothing when the overlay was never made or has already been deleted.
    if (m_maskView)
        m_maskView->setTitleType(titleType);
}

void QXBasicViewController::maskStopAnimating()
{
    if (m_maskView)
        m_maskView->stopAnimating();
}

void QXBasicViewController::maskStartAnimating()
{
    if (m_maskView)
        m_maskView->startAnimating();
}

void QXBasicViewController::maskRemoveFromSuperview()
{
    if (m_maskView)
        m_maskView->removeFromSuperview();
}

void QXBasicViewController::resizeEvent(QResizeEvent *event)
{
    // Once the overlay has been removed, superview() no longer matches this screen and the overlay
    // is not resized.
    ViewController::resizeEvent(event);
    // The overlay covers the whole screen while it is on it.
    if (m_maskView && m_maskView->superview() == this)
        m_maskView->setGeometry(rect());
}
