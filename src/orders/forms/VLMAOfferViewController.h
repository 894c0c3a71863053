#pragma once

#include "KMVRSelectView.h"
// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMMaskView.h"

#include <QList>
#include <QPointer>

class Countdown;
class TableView;
class VLMAOfferViewModel;
class VLMAProceingOrderCell;

// One of the account tab's three order lists; this class is the provide list
// and the family of the other two, which differ only by their OrderListType.
// Each time it comes on screen it loads; matched rows count down to their
// deadlines while the list is shown; a row that is not waiting opens its
// order detail. The list writes its own badge into the account tab's selector.
// Until its first load succeeds a code-built overlay covers it, with the
// no-network or load-failed text and its reload button.
class VLMAOfferViewController : public QXBasicViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public RWMaskViewDelegate
{
    Q_OBJECT
public:
    explicit VLMAOfferViewController(QWidget *parent = nullptr);
    ~VLMAOfferViewController() override;

    qint64 listType() const { return m_type; }

    void setSelectView(KMVRSelectView *selectView);
    KMVRSelectView *selectView() const { return m_selectView; }

    void startRequest() override;
    // What a successful load does once the view model holds the new rows.
    void fetchDidSucceed();
    // The pull stops the countdown before it loads.
    void reloadNewdata(RefreshHeader *sender) override;
    void maskViewDidReloadData(VLMMaskView *maskView) override;

    // The list's overlay (null once the list is gone).
    VLMMaskView *makView() const { return m_makView; }

    TableView *tableView() const { return m_tableView; }
    VLMAOfferViewModel *viewModel() const { return m_viewModel; }
    Countdown *allTime() const { return m_allTime; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections() override;
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    // The get and grabbed lists.
    VLMAOfferViewController(qint64 type, QWidget *parent);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void showLoadError(MaskTitleType type) override;
    void hideLoadOverlay() override;

private:
    void loadFailed();
    void endHeaderRefreshing();
    // The grabbed list leaves the status overlay to whoever showed it.
    void dismissStatus();
    void writeBadge();
    void startTimer();
    void refreshLessTime();
    void writeCountdown(VLMAProceingOrderCell *cell, int section);

    qint64 m_type = 0;
    QPointer<KMVRSelectView> m_selectView;
    TableView *m_tableView = nullptr;
    VLMAOfferViewModel *m_viewModel = nullptr;
    Countdown *m_allTime = nullptr;
    QPointer<VLMMaskView> m_makView;
    // The table section of each countdown entry, in entry order.
    QList<int> m_countdownSections;
};
