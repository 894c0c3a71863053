/*
 * Holds the loading plumbing the base screens share: the mask overlay, the refresh header and
 * footer, and the begin/end pairs every load runs through. beginLoad and beginLoadMore check
 * reachability and turn the activity indicator on. The matching endLoad and endLoadMore turn it
 * off, stop the controls and set the overlay from a LoadOutcome. Overlay and controls are held by
 * QPointer and their callbacks hold the screen weakly, so either side may be destroyed first.
 */
#include "LoadingViewController.h"

#include "Dispatch.h"
#include "NetworkActivity.h"
#include "ProgressHUD.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "SessionEnd.h"

#include <memory>

LoadingViewController::LoadingViewController(QWidget *parent)
    : ViewController(parent)
{
}

LoadingViewController::~LoadingViewController()
{
    // An overlay given through setMaskView without a parent is no child that
    // Qt would delete with the screen.
    if (m_maskView && !m_maskView->parent())
        delete m_maskView;
}

void LoadingViewController::setMaskView(QXMaskView *maskView)
{
    m_maskView = maskView;
}

QXMaskView *LoadingViewController::installMaskView(QWidget *host, const QRect &frame)
{
    QPointer<LoadingViewController> self(this);
    auto *mask = QXMaskView::maskViewWithReloadAction([self] {
        if (self)
            self->startRequest();
    });
    // Replaces any earlier overlay in maskView() without deleting it.
    m_maskView = mask;
    mask->setParent(host);
    mask->setGeometry(frame);
    mask->raise();
    mask->show();
    return mask;
}

RefreshHeader *LoadingViewController::makeRefreshHeader()
{
    // The action gets its own control as sender; the control is made first.
    QPointer<LoadingViewController> self(this);
    // The callback must name a header that exists only after the constructor taking that callback
    // has run, so the shared holder is filled right after; a header destroyed meanwhile leaves the
    // callback inert.
    auto holder = std::make_shared<QPointer<RefreshHeader>>();
    auto *header = new RefreshHeader([self, holder] {
        if (self && *holder)
            self->reloadNewdata(*holder);
    });
    *holder = header;
    m_header = header;
    header->setObjectName(QStringLiteral("refreshHeader"));
    header->setLastUpdatedTimeHidden(true);
    return header;
}

RefreshFooter *LoadingViewController::makeRefreshFooter(const QString &noMoreDataTitle)
{
    QPointer<LoadingViewController> self(this);
    auto holder = std::make_shared<QPointer<RefreshFooter>>();
    // The same late-filled holder as the header's, here for reloadPagedata.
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

void LoadingViewController::refreshForNewData()
{
    NetworkActivity::setIndicatorVisible(true);
    startRequest();
}

void LoadingViewController::reloadNewdata(RefreshHeader *sender)
{
    // A control that has already stopped refreshing, ended by hand or by an offline start, sends
    // no request.
    if (sender && sender->isRefreshing())
        refreshForNewData();
}

void LoadingViewController::reloadPagedata(RefreshFooter *sender)
{
    if (sender && sender->isRefreshing())
        refreshForPageData();
}

void LoadingViewController::noticeAfter(int ms, const std::function<void()> &notice)
{
    // A zero or negative delay runs the notice synchronously, before beginLoad returns false.
    if (ms > 0)
        Dispatch::after(ms, this, notice);
    else
        notice();
}

bool LoadingViewController::beginLoad(int offlineNoticeMs)
{
    // The indicator goes on even when offline; the notice turns it off again.
    NetworkActivity::setIndicatorVisible(true);
    if (NetworkActivity::isReachable())
        return true;
    // A pull started while offline must not spin for ever.
    endRefreshing();
    noticeAfter(offlineNoticeMs, [this] {
        showLoadError(MaskTitleTypeNoNetwork);
        NetworkActivity::setIndicatorVisible(false);
        if (!m_loadKeepsStatus)
            ProgressHUD::dismiss();
    });
    return false;
}

void LoadingViewController::endLoad(const LoadOutcome &outcome)
{
    NetworkActivity::setIndicatorVisible(false);
    endRefreshing();
    if (outcome.isLoaded())
        hideLoadOverlay();
    // A screen that learns of its load's failure only by a text cannot tell
    // an ended session: the member on the way back to login sees no failure.
    else if (!outcome.isEnded() && !SessionEnd::isEnding())
        showLoadError(MaskTitleTypeLoadFailed);
}

bool LoadingViewController::beginLoadMore(int offlineNoticeMs)
{
    NetworkActivity::setIndicatorVisible(true);
    if (NetworkActivity::isReachable())
        return true;
    // Offline: the footer stops at once instead of spinning.
    if (m_footer && m_footer->isRefreshing())
        m_footer->endRefreshing();
    // Captures nothing from the screen, so it needs no guard of its own.
    noticeAfter(offlineNoticeMs, [] {
        NetworkActivity::setIndicatorVisible(false);
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力啊"));
    });
    return false;
}

void LoadingViewController::endLoadMore(const LoadOutcome &outcome, bool noMoreData)
{
    NetworkActivity::setIndicatorVisible(false);
    // The status overlay is dismissed only for a page that did not load; a loaded page leaves it
    // to the screen.
    if (!outcome.isLoaded())
        ProgressHUD::dismiss();
    if (!m_footer)
        return;
    // A failed page never marks no-more-data, so the footer can be pulled again.
    if (outcome.isLoaded() && noMoreData)
        m_footer->endRefreshingWithNoMoreData();
    else if (m_footer->isRefreshing())
        m_footer->endRefreshing();
}

void LoadingViewController::showLoadMoreFor(qsizetype rows, qsizetype pageSize)
{
    // With pageSize 20, 15 rows hide the footer and 20 or more rows show it.
    if (m_footer)
        m_footer->setHidden(rows < pageSize);
}

void LoadingViewController::restartLoadMore(qsizetype rows, qsizetype pageSize)
{
    // Resetting first lets a footer that said no more data load again before its visibility is
    // set.
    if (m_footer)
        m_footer->resetNoMoreData();
    showLoadMoreFor(rows, pageSize);
}

void LoadingViewController::showLoadError(MaskTitleType type)
{
    if (m_maskView)
        m_maskView->setTitleType(type);
}

void LoadingViewController::hideLoadOverlay()
{
    if (!m_maskView)
        return;
    m_maskView->stopAnimating();
    m_maskView->removeFromSuperview();
}

void LoadingViewController::endRefreshing()
{
    // A footer that shows "no more data" keeps saying so.
    if (m_header && m_header->isRefreshing())
        m_header->endRefreshing();
    if (m_footer && m_footer->isRefreshing())
        m_footer->endRefreshing();
}
