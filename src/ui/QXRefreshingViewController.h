#pragma once

#include "QXMaskView.h"
#include "ViewController.h"

#include <QPointer>

class QRect;
class RefreshFooter;
class RefreshHeader;

// What the plain and the table base screens share: the loading overlay whose
// reload button runs startRequest(), the pull-to-refresh header and load-more
// footer that call back into the screen, and the refresh operations those
// controls run. Each base decides where and when they are installed.
class QXRefreshingViewController : public ViewController
{
    Q_OBJECT
public:
    ~QXRefreshingViewController() override;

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

protected:
    explicit QXRefreshingViewController(QWidget *parent = nullptr);

    // Makes the overlay (its reload action holds the screen weakly), keeps it
    // as maskView() and shows it on top of `host` at `frame`.
    QXMaskView *installMaskView(QWidget *host, const QRect &frame);
    // Controls whose actions reach reloadNewdata() / reloadPagedata() while
    // the screen lives; attaching them is the caller's.
    RefreshHeader *makeRefreshHeader();
    RefreshFooter *makeRefreshFooter(const QString &noMoreDataTitle);

private:
    QPointer<QXMaskView> m_maskView;
};
