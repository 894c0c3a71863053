#pragma once

#include "MaskTitleType.h"
#include "LoadOutcome.h"
#include "QXMaskView.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ViewController.h"

#include <QPointer>

#include <functional>

class QRect;

// What the plain and the table base screens share: the loading overlay whose
// reload button runs startRequest(), the pull-to-refresh header and load-more
// footer that call back into the screen, the refresh operations those
// controls run, the one way a load begins and ends, and the one back action.
// Each base decides where and when the overlay and controls are installed.
//
// How a new screen loads its data (the whole of a typical startRequest):
//
//   void VLMXyzViewController::startRequest()
//   {
//       if (!beginLoad())   // offline: no-network state shown, controls ended
//           return;
//       m_viewModel->fetchDataSuccess(
//           [this](QXBasicViewModel *) { endLoad(LoadOutcome::loaded()); m_table->reloadData(); },
//           [this](const QString &msg) { endLoad(LoadOutcome::failed(msg)); });
//   }
//
// The view model's request has the view model as its owner, so it is
// cancelled with the screen and its callbacks never outlive it: no QPointer
// is needed around `this`. A screen that has no view model loads through a
// plain QXBasicViewModel of its own all the same, never a request of its own:
// that is where an ended session leads to login. A screen whose overlay is not the base's maskView
// (a VLMMaskView) overrides showLoadError() and hideLoadOverlay().
//
// How a screen acts (something the member does that the service answers):
// see Action.h. How a screen goes back: see BackAction.h (one helper for
// every screen).
class LoadingViewController : public ViewController
{
    Q_OBJECT
public:
    ~LoadingViewController() override;

    QXMaskView *maskView() const { return m_maskView; }
    void setMaskView(QXMaskView *maskView);

    // Loads the screen's data; runs from the overlay's reload button and the
    // pull-to-refresh header (and at the moments each base names). Empty here.
    Q_INVOKABLE virtual void startRequest() {}
    // Network-activity indicator on, then startRequest().
    virtual void refreshForNewData();
    // Next page, for the load-more footer. Empty here.
    virtual void refreshForPageData() {}
    // The controls' actions: act only while the sender is refreshing.
    virtual void reloadNewdata(RefreshHeader *sender);
    virtual void reloadPagedata(RefreshFooter *sender);

    // The controls the base made for this screen (null when none or dropped).
    RefreshHeader *refreshHeader() const { return m_header; }
    RefreshFooter *refreshFooter() const { return m_footer; }

    // The start of a load: the activity indicator on; answers whether to
    // send. Offline it ends the refresh controls at once and answers no; then,
    // `offlineNoticeMs` later (at once by default), it shows the no-network
    // state, turns the indicator off and dismisses the status overlay.
    bool beginLoad(int offlineNoticeMs = 0);
    // A screen that leaves the status overlay to whoever showed it: an offline
    // start then only shows the no-network state.
    void setLoadKeepsStatus(bool keeps) { m_loadKeepsStatus = keeps; }
    // The end of a load: the indicator off, the refresh controls ended; then
    // loaded: the overlay goes for good; refused or failed: its load-failed
    // state with the reload button. An overlay once gone never comes back, so
    // a failed reload leaves what the screen shows. The "msg" of a refusal is
    // not shown here: a screen whose rule shows it does so. An ended session
    // (the outcome, or any failure while the member is being led back to
    // login) leaves the screen as it was: the controls end, but no failure
    // shows; the view model that loaded has taken the way back to login
    // already (QXBasicViewModel), so the screen says nothing.
    void endLoad(const LoadOutcome &outcome);

    // The start of a load-more: the indicator on; answers whether to send.
    // Offline it ends the footer's refreshing at once and answers no; then,
    // `offlineNoticeMs` later, turns the indicator off and says "网络不给力啊".
    bool beginLoadMore(int offlineNoticeMs = 0);
    // The end of a load-more: the indicator off; loaded: the footer ends its
    // refreshing, or says there is no more data when the page came empty;
    // refused or failed: the footer ends its refreshing and the status
    // overlay goes. The screen shows the rows a loaded page added.
    void endLoadMore(const LoadOutcome &outcome, bool noMoreData);
    // The footer shows only under a list that holds at least a full page.
    void showLoadMoreFor(qsizetype rows, qsizetype pageSize);
    // After a new first page: the footer may load again (a "no more data" it
    // showed is gone) and shows as showLoadMoreFor() says.
    void restartLoadMore(qsizetype rows, qsizetype pageSize);

protected:
    explicit LoadingViewController(QWidget *parent = nullptr);

    // The overlay's error state (the base's maskView; skipped without one).
    virtual void showLoadError(MaskTitleType type);
    // The overlay's spinner stopped and the overlay taken off for good.
    virtual void hideLoadOverlay();
    // Ends the refreshing of both controls.
    void endRefreshing();

    // Makes the overlay (its reload action holds the screen weakly), keeps it
    // as maskView() and shows it on top of `host` at `frame`.
    QXMaskView *installMaskView(QWidget *host, const QRect &frame);
    // Controls whose actions reach reloadNewdata() / reloadPagedata() while
    // the screen lives; attaching them is the caller's.
    RefreshHeader *makeRefreshHeader();
    RefreshFooter *makeRefreshFooter(const QString &noMoreDataTitle);

private:
    // Runs `notice` now, or `ms` later while the screen lives.
    void noticeAfter(int ms, const std::function<void()> &notice);

    QPointer<QXMaskView> m_maskView;
    QPointer<RefreshHeader> m_header;
    QPointer<RefreshFooter> m_footer;
    bool m_loadKeepsStatus = false;
};
