/*
 * Shared machinery of the base screens: the loading overlay, refresh controls built to call back
 * into the screen, and the begin and end steps a screen wraps around its requests. beginLoad and
 * beginLoadMore switch the network indicator on and, when offline, stop the spinning controls,
 * schedule a notice and return false. endLoad and endLoadMore switch the indicator off, stop the
 * controls, and then either hide the overlay or show the load error. Callbacks hold the screen
 * through QPointer, and the header and footer are used only after a null check.
 */
#include "QXRefreshingViewController.h"

#include "Dispatch.h"
#include "ProgressHUD.h"
#include "QXNetworkActivity.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"

#include <memory>

QXRefreshingViewController::QXRefreshingViewController(QWidget *parent)
    : ViewController(parent)
{
}

QXRefreshingViewController::~QXRefreshingViewController()
{
    // An overlay given through setMaskView without a parent is no child that
    // Qt would delete with the screen.
    if (m_maskView && !m_maskView->parent())
        delete m_maskView;
}

void QXRefreshingViewController::setMaskView(QXMaskView *maskView)
{
    m_maskView = maskView;
}

QXMaskView *QXRefreshingViewController::installMaskView(QWidget *host, const QRect &frame)
{
    QPointer<QXRefreshingViewController> self(this);
    auto *mask = QXMaskView::maskViewWithReloadAction([self] {
        if (self)
            self->startRequest();
    });
    // An earlier overlay is replaced only in the pointer; it keeps its parent and is not deleted
    // here.
    m_maskView = mask;
    mask->setParent(host);
    mask->setGeometry(frame);
    mask->raise();
    mask->show();
    return mask;
}

RefreshHeader *QXRefreshingViewController::makeRefreshHeader()
{
    // The action gets its own control as sender; the control is made first.
    QPointer<QXRefreshingViewController> self(this);
    auto holder = std::make_shared<QPointer<RefreshHeader>>();
    auto *header = new RefreshHeader([self, holder] {
        if (self && *holder)
            self->reloadNewdata(*holder);
    });
    *holder = header;
    // Kept so that endRefreshing can stop it later.
    m_header = header;
    header->setObjectName(QStringLiteral("refreshHeader"));
    header->setLastUpdatedTimeHidden(true);
    return header;
}

RefreshFooter *QXRefreshingViewController::makeRefreshFooter(const QString &noMoreDataTitle)
{
    QPointer<QXRefreshingViewController> self(this);
    auto holder = std::make_shared<QPointer<RefreshFooter>>();
    auto *footer = new RefreshFooter([self, holder] {
        if (self && *holder)
            self->reloadPagedata(*holder);
    });
    *holder = footer;
    m_footer = footer;
    footer->setObjectName(QStringLiteral("refreshFooter"));
    footer->setNoMoreDataTitle(noMoreDataTitle);
    return footer;
}

void QXRefreshingViewController::refreshForNewData()
{
    QXNetworkActivity::setIndicatorVisible(true);
    startRequest();
}

void QXRefreshingViewController::reloadNewdata(RefreshHeader *sender)
{
    if (sender && sender->isRefreshing())
        refreshForNewData();
}

void QXRefreshingViewController::reloadPagedata(RefreshFooter *sender)
{
    if (sender && sender->isRefreshing())
        refreshForPageData();
}

void QXRefreshingViewController::noticeAfter(int ms, const std::function<void()> &notice)
{
    // Zero or a negative delay runs the notice at once; any other delay goes through Dispatch,
    // with this screen as the context.
    if (ms > 0)
        Dispatch::after(ms, this, notice);
    else
        notice();
}

bool QXRefreshingViewController::beginLoad(int offlineNoticeMs)
{
    QXNetworkActivity::setIndicatorVisible(true);
    if (QXNetworkActivity::isReachable())
        return true;
    // A pull started while offline must not spin for ever.
    endRefreshing();
    noticeAfter(offlineNoticeMs, [this] {
        showLoadError(MaskTitleTypeNoNetwork);
        QXNetworkActivity::setIndicatorVisible(false);
        // With m_loadKeepsStatus set, a HUD status the screen shows stays up after the offline
        // notice.
        if (!m_loadKeepsStatus)
            ProgressHUD::dismiss();
    });
    return false;
}

void QXRefreshingViewController::endLoad(const QXLoadOutcome &outcome)
{
    QXNetworkActivity::setIndicatorVisible(false);
    // Both controls stop whatever the outcome, so a failed pull does not keep spinning.
    endRefreshing();
    // On success the overlay stops animating and leaves; on failure it stays with the load-failed
    // title, and its reload button still runs startRequest.
    if (outcome.isLoaded())
        hideLoadOverlay();
    else
        showLoadError(MaskTitleTypeLoadFailed);
}

bool QXRefreshingViewController::beginLoadMore(int offlineNoticeMs)
{
    QXNetworkActivity::setIndicatorVisible(true);
    if (QXNetworkActivity::isReachable())
        return true;
    // Offline: the footer stops at once instead of spinning.
    if (m_footer && m_footer->isRefreshing())
        m_footer->endRefreshing();
    noticeAfter(offlineNoticeMs, [] {
        QXNetworkActivity::setIndicatorVisible(false);
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力啊"));
    });
    return false;
}

void QXRefreshingViewController::endLoadMore(const QXLoadOutcome &outcome, bool noMoreData)
{
    QXNetworkActivity::setIndicatorVisible(false);
    // A failed page dismisses the HUD; after a successful one the HUD is left to the screen.
    if (!outcome.isLoaded())
        ProgressHUD::dismiss();
    if (!m_footer)
        return;
    // Only a successful last page puts the footer into the no-more-data state; a failure just
    // stops it, so the user can pull again.
    if (outcome.isLoaded() && noMoreData)
        m_footer->endRefreshingWithNoMoreData();
    else if (m_footer->isRefreshing())
        m_footer->endRefreshing();
}

void QXRefreshingViewController::showLoadMoreFor(qsizetype rows, qsizetype pageSize)
{
    // The footer hides when fewer rows than one page are shown: 7 rows with a page size of 20
    // hides it, while 20 rows keeps it visible.
    if (m_footer)
        m_footer->setHidden(rows < pageSize);
}

void QXRefreshingViewController::restartLoadMore(qsizetype rows, qsizetype pageSize)
{
    // The no-more-data state is cleared first, as after a fresh first page.
    if (m_footer)
        m_footer->resetNoMoreData();
    showLoadMoreFor(rows, pageSize);
}

void QXRefreshingViewController::showLoadError(MaskTitleType type)
{
    if (m_maskView)
        m_maskView->setTitleType(type);
}

void QXRefreshingViewController::hideLoadOverlay()
{
    if (!m_maskView)
        return;
    m_maskView->stopAnimating();
    m_maskView->removeFromSuperview();
}

void QXRefreshingViewController::endRefreshing()
{
    // A footer that shows "no more data" keeps saying so.
    if (m_header && m_header->isRefreshing())
        m_header->endRefreshing();
    if (m_footer && m_footer->isRefreshing())
        m_footer->endRefreshing();
}
