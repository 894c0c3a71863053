/*
 * Shows the member's bills in a grouped table that this controller feeds as data source and
 * delegate, with VLMFBillViewModel holding the rows. startRequest asks the view model for the
 * list, and fetchDidSucceed or loadFailed end the load and redraw the table. The bar item toggles
 * a filter bar that sits inside a dimming back view and moves with one progress value, m_shown,
 * from 0 to 1, which a QVariantAnimation drives. Choosing a filter hides the bar, stores the
 * filter in the view model and sets load type 0.
 */
#include "VLMFBillViewController.h"

#include "BarButtonItem.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "BarButtonItemExtension.h"
#include "QXEmptyCell.h"
#include "NetworkActivity.h"
#include "ScreenNames.h"
#include "RefreshHeader.h"
#include "ScreenRegistry.h"
#include "TableView.h"
#include "Theme.h"
#include "VLMFBillCell.h"
#include "VLMFBillViewModel.h"

#include <QVariantAnimation>

VLMFBillViewController::VLMFBillViewController(qint64 billType, QWidget *parent)
    : QXBasicViewController(parent)
    , m_viewModel(new VLMFBillViewModel(billType, this))
{
    setObjectName(QStringLiteral("VLMFBillViewController"));
}

VLMFBillViewController::~VLMFBillViewController()
{
    // This list's own requests only.
    m_viewModel->cancel();
}

void VLMFBillViewController::viewDidLoad()
{
    // refreshHeaderInView answers m_tableView, which stays null until initViews has run, so the
    // table is built before didLoadSubViews.
    QXBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("账单"));
    // The bar item's title also serves as the toggle's state: filterBillsAction reads it, and
    // filterBillsAction and destory write it.
    m_rightItem = BarButtonItemExtension::itemWithTarget(
        this, [this] { filterBillsAction(); }, QStringLiteral("筛选"));
    m_rightItem->setObjectName(QStringLiteral("filterItem"));
    navigationItem()->setRightBarButtonItem(m_rightItem);
    initViews();
    didLoadSubViews();
}

void VLMFBillViewController::initViews()
{
    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->setSeparatorInset(0);
    // The registration is what lets cellForRow take any dequeued cell as a VLMFBillCell.
    m_tableView->registerCell(VLMFBillCell::reuseableIdentifier(), VLMFBillCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

void VLMFBillViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
    if (m_backView)
        m_backView->setGeometry(rect());
    // The filter views exist only after the bar has first been opened; re-applying the current
    // progress lays them out at the new size, whether the bar is shown, hidden or mid-slide.
    if (m_filterView)
        applyFilterProgress(m_shown);
}

QWidget *VLMFBillViewController::refreshHeaderInView(RefreshHeader *)
{
    return m_tableView;
}

void VLMFBillViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    ProgressHUD::dismiss();
    NetworkActivity::setIndicatorVisible(false);
}

void VLMFBillViewController::startRequest()
{
    // Offline: the no-network state at once; the indicator and the progress
    // overlay go 10 s later, the time a request is given.
    if (!NetworkActivity::isReachable())
        showLoadError(MaskTitleTypeNoNetwork);
    if (!beginLoad(kOfflineNoticeMs))
        return;
    // The view model owns the request: no callback outlives this screen.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &text) { loadFailed(text); });
}

void VLMFBillViewController::fetchDidSucceed()
{
    // Dismisses the overlay that billFilterView shows while a new filter loads.
    ProgressHUD::dismiss();
    endLoad(LoadOutcome::loaded());
    m_tableView->reloadData();
}

void VLMFBillViewController::loadFailed(const QString &text)
{
    endLoad(LoadOutcome::failed(text));
    // No text: the session ended, and the way back to login says so.
    if (!text.isEmpty())
        ProgressHUD::showInfoWithStatus(text);
}

int VLMFBillViewController::numberOfRows(int)
{
    // An empty list still has one row, which holds the empty-state cell.
    return m_viewModel->isEmptyData() ? 1 : m_viewModel->numberOfRows();
}

qreal VLMFBillViewController::heightForRow(IndexPath)
{
    // The empty row is as tall as the screen, so the placeholder fills the table.
    return m_viewModel->isEmptyData() ? PhoneWindow::mainScreenBounds().height() : VLMFBillCell::rowHeight();
}

qreal VLMFBillViewController::heightForHeader(int)
{
    return 0.1;
}

qreal VLMFBillViewController::heightForFooter(int)
{
    return 0.1;
}

TableViewCell *VLMFBillViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    if (m_viewModel->isEmptyData()) {
        // Scrolling is set on every call, off for the placeholder and on again once rows come,
        // because the same table shows both.
        tableView->setScrollEnabled(false);
        QXEmptyCell *empty = QXEmptyCell::cellWithTableview(tableView);
        empty->setEmptyMsg(QStringLiteral("empty_bill"));
        empty->setEmptyText(QStringLiteral("暂时没有新的账单哦"));
        empty->setButtonTitle(QString());
        return empty;
    }
    tableView->setScrollEnabled(true);
    auto *cell = static_cast<VLMFBillCell *>(tableView->dequeueReusableCell(VLMFBillCell::reuseableIdentifier()));
    // Rows never stay highlighted; didSelectRow also deselects at once.
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const int row = indexPath.row;
    cell->fromLabel()->setText(m_viewModel->fromForCellAtRow(row));
    cell->timeLabel()->setText(m_viewModel->timeForCellAtRow(row));
    cell->amountLabel()->setText(m_viewModel->amountForCellAtRow(row));
    cell->stateLabel()->setText(m_viewModel->stateForCellAtRow(row));
    return cell;
}

void VLMFBillViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    tableView->deselectRow(indexPath);
    // The placeholder row opens nothing, and the row-count check keeps a row index that is out of
    // range from opening a detail.
    if (m_viewModel->isEmptyData() || indexPath.row >= m_viewModel->numberOfRows())
        return;
    if (NavigationController *nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(ScreenName::BillDetail,
                                             {{ScreenArg::billId, m_viewModel->billIdForCellAtRow(indexPath.row)}}),
            true);
}

void VLMFBillViewController::ensureFilterViews()
{
    // Built on first use and then kept. The back view is a child of this controller and the bar is
    // a child of the back view, so hiding the back view also hides the bar.
    if (!m_backView) {
        m_backView = new QWidget(this);
        m_backView->setObjectName(QStringLiteral("backView"));
        m_backView->setAutoFillBackground(true);
        m_backView->hide();
    }
    if (!m_filterView) {
        m_filterView = new VLMFBillFilterView(m_backView);
        m_filterView->setDelegate(this);
        // Starts the bar on the button of the filter the view model already holds.
        m_filterView->setType(m_viewModel->type());
    }
}

void VLMFBillViewController::applyFilterProgress(qreal shown)
{
    // Worked example: at shown 0.5 the alpha is round(255 × 0.4 × 0.5) = 51 and the bar's top is
    // round(−44 × 0.5) = −22. At 1 these are 102 and 0, and at 0 the bar sits wholly above the top
    // edge at −44.
    m_shown = shown;
    // 40 % dark over the list when shown; the bar slides from above the top edge.
    QPalette p = m_backView->palette();
    QColor shade = Theme::dimming();
    shade.setAlpha(qRound(255 * 0.4 * shown));
    p.setColor(QPalette::Window, shade);
    m_backView->setPalette(p);
    m_backView->setGeometry(rect());
    m_filterView->setGeometry(0, qRound(-kFilterBarHeight * (1 - shown)), width(), kFilterBarHeight);
}

void VLMFBillViewController::slideFilterBar(bool show)
{
    ensureFilterViews();
    // A running slide is stopped so that the new one starts from where the bar is now.
    if (m_animation)
        m_animation->stop();
    m_barState = show ? FilterBarState::Showing : FilterBarState::Hiding;
    if (show) {
        m_backView->show();
        // Raised so that the dimming covers the table.
        m_backView->raise();
    }
    const qreal from = m_shown;
    const qreal to = show ? 1 : 0;
    // done also runs from the animation's finished signal, so it holds a QPointer and does nothing
    // once the controller is gone.
    QPointer<VLMFBillViewController> self(this);
    const auto done = [self, show] {
        if (!self)
            return;
        self->applyFilterProgress(show ? 1 : 0);
        self->m_barState = show ? FilterBarState::Shown : FilterBarState::Hidden;
        if (!show)
            self->m_backView->hide();
    };
    // The duration scales with the distance left: from 0.25 to 1 gives round(300 × 0.75) = 225 ms,
    // and an equal start and end gives 0, which finishes at once.
    const int ms = qRound(kFilterAnimationMs * qAbs(to - from));
    if (!ViewController::animationsEnabled() || ms == 0) {
        done();
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    }
    // Drops the previous slide's connections; otherwise its done, with the old direction, would
    // also run when this slide finishes.
    m_animation->disconnect(this);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->setDuration(ms);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyFilterProgress(value.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, done);
    m_animation->start();
}

void VLMFBillViewController::filterBillsAction()
{
    // "收起" shows while the bar is shown or sliding in, so a tap then hides it.
    if (m_rightItem->title() == QStringLiteral("收起")) {
        destory();
        return;
    }
    m_rightItem->setTitle(QStringLiteral("收起"));
    // Also while the bar is still sliding out: it turns round and comes back.
    slideFilterBar(true);
}

void VLMFBillViewController::destory()
{
    m_rightItem->setTitle(QStringLiteral("筛选"));
    // A bar that is hidden already, or was never built, needs only the title reset. Showing, Shown
    // and Hiding all slide out from the current progress.
    if (m_barState == FilterBarState::Hidden)
        return;
    slideFilterBar(false);
}

void VLMFBillViewController::billFilterView(VLMFBillFilterView *, qint64 didSelectedBillType)
{
    // The bar is hidden and the filter stored before the reachability check, so even offline the
    // next request asks for the new filter.
    destory();
    m_viewModel->setType(didSelectedBillType);
    if (!NetworkActivity::isReachable()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力哦"));
        return;
    }
    // The overlay and the indicator stay up until fetchDidSucceed dismisses the overlay or the
    // screen goes away.
    ProgressHUD::show();
    NetworkActivity::setIndicatorVisible(true);
    m_viewModel->setLoadType(0);
}
