/*
 * Base table screen: it fills itself with a plain TableView that uses the screen as its data
 * source and delegate, and in viewDidLoad it attaches a pull-to-refresh header, a load-more footer
 * and a loading overlay laid over the rows. The controls' actions reach reloadNewdata and
 * reloadPagedata, which start loading only while the sender is refreshing. The overlay's reload
 * button runs startRequest, and so does its fresh target, which is set at each appearance. Every
 * callback holds the screen through a QPointer, so one that fires after the screen is gone does
 * nothing. The row hooks answer zero rows and blank cells until a subclass overrides them.
 */
#include "QXBasicTableViewController.h"

#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "QXMaskView.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "TableView.h"
#include "TableViewCell.h"

#include <QVBoxLayout>

#include <memory>

QXBasicTableViewController::QXBasicTableViewController(QWidget *parent)
    : ViewController(parent)
{
    // Zero margins, so the table fills the whole screen.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new TableView(TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    layout->addWidget(m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

QXBasicTableViewController::QXBasicTableViewController(QXBasicViewModel *viewModel, QWidget *parent)
    : QXBasicTableViewController(parent)
{
    Q_UNUSED(viewModel)
}

QXBasicTableViewController::~QXBasicTableViewController()
{
    // The table may still ask for rows while it is torn down.
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
    // An overlay still parented to the table is deleted along with it; only one left without a
    // parent is deleted here.
    if (m_maskView && !m_maskView->parent())
        delete m_maskView;
}

void QXBasicTableViewController::setMaskView(QXMaskView *maskView)
{
    m_maskView = maskView;
}

void QXBasicTableViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPointer<QXBasicTableViewController> self(this);

    // The action needs its own control as the sender, but that control only exists after
    // construction, so the lambda captures a shared slot that is filled right after; the QPointer
    // in it turns null if the header is deleted.
    auto headerHolder = std::make_shared<QPointer<RefreshHeader>>();
    auto *header = new RefreshHeader([self, headerHolder] {
        if (self && *headerHolder)
            self->reloadNewdata(*headerHolder);
    });
    *headerHolder = header;
    header->setObjectName(QStringLiteral("refreshHeader"));
    header->setLastUpdatedTimeHidden(true);
    m_tableView->setRefreshHeader(header);

    auto footerHolder = std::make_shared<QPointer<RefreshFooter>>();
    auto *footer = new RefreshFooter([self, footerHolder] {
        if (self && *footerHolder)
            self->reloadPagedata(*footerHolder);
    });
    *footerHolder = footer;
    footer->setObjectName(QStringLiteral("refreshFooter"));
    footer->setNoMoreDataTitle(QStringLiteral("没有更多数据了"));
    m_tableView->setRefreshFooter(footer);

    // The overlay lies inside the table, over its rows, at the screen's size.
    auto *mask = QXMaskView::maskViewWithReloadAction([self] {
        if (self)
            self->startRequest();
    });
    m_maskView = mask;
    mask->setParent(m_tableView);
    // Screen bounds, not the table's own rect.
    mask->setGeometry(PhoneWindow::mainScreenBounds());
    mask->raise();
    mask->show();
    // No request here: the first one comes with the first appearance.
}

void QXBasicTableViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // This runs on every appearance, not only the first; the target is named as text, so
    // startRequest must stay invokable under that name.
    if (m_maskView)
        m_maskView->addFreshTarget(this, "startRequest");
}

void QXBasicTableViewController::refreshForNewData()
{
    PhoneApplication::shared()->setNetworkActivityIndicatorVisible(true);
    startRequest();
}

void QXBasicTableViewController::reloadNewdata(RefreshHeader *sender)
{
    // A null sender, or a control that has already stopped refreshing, starts nothing, so a late
    // callback does not reload.
    if (sender && sender->isRefreshing())
        refreshForNewData();
}

void QXBasicTableViewController::reloadPagedata(RefreshFooter *sender)
{
    if (sender && sender->isRefreshing())
        refreshForPageData();
}

// No rows by default, so the table stays empty until a subclass overrides this and cellForRow.
int QXBasicTableViewController::numberOfRows(int section)
{
    Q_UNUSED(section)
    return 0;
}

// Returns a new blank cell on each call; nothing is reused here.
TableViewCell *QXBasicTableViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
    return new TableViewCell;
}

void QXBasicTableViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
}
