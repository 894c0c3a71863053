#pragma once

#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMFBillFilterView.h"

#include "BarButtonItem.h"
#include "TableView.h"
#include <QPointer>
#include <QVariantAnimation>

class VLMFBillViewModel;

// The member's bills, filtered by balance, refreshed by pulling down. "筛选" slides the filter bar down from under the
// navigation bar over a dimmed list; a row opens its bill's detail.
class VLMFBillViewController : public QXBasicViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public VLMFBillFilterViewDelegate
{
    Q_OBJECT
public:
    // Where the filter bar is: hidden, sliding in, shown or sliding out.
    enum class FilterBarState {
        Hidden,
        Showing,
        Shown,
        Hiding
    };
    Q_ENUM(FilterBarState)

    static constexpr int kFilterBarHeight = 44;
    static constexpr int kFilterAnimationMs = 300;
    // Offline at a load: how long the indicator stays on.
    static constexpr int kOfflineNoticeMs = 10000;

    explicit VLMFBillViewController(qint64 billType, QWidget *parent = nullptr);
    ~VLMFBillViewController() override;
    static VLMFBillViewController *initWithBillType(qint64 billType) { return new VLMFBillViewController(billType); }

    void startRequest() override;
    // What a successful first page does once the view model holds it.
    void fetchDidSucceed();
    QWidget *refreshHeaderInView(RefreshHeader *header) override;

    // The bar item: shows the filter bar, or hides it when it reads "收起".
    void filterBillsAction();
    void destory();
    void billFilterView(VLMFBillFilterView *filterView, qint64 didSelectedBillType) override;

    VLMFBillViewModel *viewModel() const { return m_viewModel; }
    TableView *tableView() const { return m_tableView; }
    BarButtonItem *rightItem() const { return m_rightItem; }
    VLMFBillFilterView *filterView() const { return m_filterView; }
    QWidget *backView() const { return m_backView; }
    FilterBarState filterBarState() const { return m_barState; }
    QVariantAnimation *filterAnimation() const { return m_animation; }

    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initViews();
    void ensureFilterViews();
    // Slides the bar to shown (true) or hidden, from wherever it is now.
    void slideFilterBar(bool show);
    void applyFilterProgress(qreal shown);
    void loadFailed(const QString &text);

    VLMFBillViewModel *m_viewModel;
    QPointer<TableView> m_tableView;
    QPointer<BarButtonItem> m_rightItem;
    QPointer<VLMFBillFilterView> m_filterView;
    QPointer<QWidget> m_backView;
    QPointer<QVariantAnimation> m_animation;
    FilterBarState m_barState = FilterBarState::Hidden;
    qreal m_shown = 0; // 0 hidden ... 1 shown
};
