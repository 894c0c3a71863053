/*
 * Runs one order list backed by a table. viewDidLoad builds the view model for m_type, a
 * Countdown, the table and the covering overlay. Each appearance calls startRequest, which stops
 * the countdown and asks the view model to load. fetchDidSucceed ends the load, writes the badge,
 * restarts the countdown from the new deadlines and reloads the rows. With no rows the table holds
 * one section with an empty cell at full table height. m_countdownSections maps countdown entries
 * back to table sections, so each tick rewrites only the visible matched cells.
 */
#include "VLMAOfferViewController.h"

#include "KMVRSelectView.h"
#include "NavigationController.h"
#include "OrderListType.h"
#include "ProgressHUD.h"
#include "Countdown.h"
#include "QXEmptyCell.h"
#include "NetworkActivity.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "RefreshHeader.h"
#include "ScreenRegistry.h"
#include "TableView.h"
#include "VLMAOfferViewModel.h"
#include "VLMAProceingOrderCell.h"
#include "VLMAWaitOrderCell.h"
#include "VLMAXKnickCell.h"
#include "OrderListRules.h"

#include <QLabel>

VLMAOfferViewController::VLMAOfferViewController(QWidget *parent)
    : VLMAOfferViewController(OrderListTypeProvide, parent)
{
    // Only this constructor sets the object name; the typed constructor leaves it unset.
    setObjectName(QStringLiteral("VLMAOfferViewController"));
}

VLMAOfferViewController::VLMAOfferViewController(qint64 type, QWidget *parent)
    : QXBasicViewController(parent)
    , m_type(type)
{
    // Only the grab list keeps the load status. This matches dismissStatus, which leaves the
    // status overlay alone for that type.
    setLoadKeepsStatus(m_type == OrderListTypeGrab);
}

VLMAOfferViewController::~VLMAOfferViewController()
{
    // The table asks its data source while it goes; it must not ask this one.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void VLMAOfferViewController::setSelectView(KMVRSelectView *selectView)
{
    m_selectView = selectView;
}

void VLMAOfferViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    // The list's own kind, whatever the member's level.
    m_viewModel = new VLMAOfferViewModel(m_type, this);
    m_allTime = new Countdown(this);
    // Each tick rewrites the countdown labels of the matched cells now on screen.
    m_allTime->setTickHandler([this] { refreshLessTime(); });

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->registerCell(VLMAWaitOrderCell::reuseableIdentifier(), VLMAWaitOrderCell::nib());
    m_tableView->registerCell(VLMAProceingOrderCell::reuseableIdentifier(), VLMAProceingOrderCell::nib());
    m_tableView->registerCell(VLMAXKnickCell::reuseableIdentifier(), VLMAXKnickCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // A pull on this header goes to reloadNewdata, which stops the countdown before the base
    // reloads.
    m_tableView->setRefreshHeader(makeRefreshHeader());
    m_tableView->show();

    // The overlay is created after the table and raised, so it covers the rows until a load hides
    // it.
    m_makView = VLMMaskView::maskViewWithType(1, this);
    m_makView->setObjectName(QStringLiteral("makView"));
    m_makView->setGeometry(rect());
    m_makView->setDelegate(this);
    m_makView->raise();
    m_makView->show();
    // The grabbed list also loads as its view loads.
    if (m_type == OrderListTypeGrab)
        m_makView->addRefreshingTarget(this, "startRequest");
}

void VLMAOfferViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
    // The overlay is resized only while it is still a child of this view; once it has been taken
    // away it is left alone.
    if (m_makView && m_makView->superview() == this)
        m_makView->setGeometry(rect());
}

void VLMAOfferViewController::reloadNewdata(RefreshHeader *sender)
{
    m_allTime->stop();
    QXBasicViewController::reloadNewdata(sender);
}

void VLMAOfferViewController::maskViewDidReloadData(VLMMaskView *maskView)
{
    Q_UNUSED(maskView)
    startRequest();
}

void VLMAOfferViewController::showLoadError(MaskTitleType type)
{
    // Once gone after a success, the overlay stays gone: the rows stay shown.
    if (!m_makView || !m_makView->superview())
        return;
    m_makView->showLoadError(type);
}

void VLMAOfferViewController::hideLoadOverlay()
{
    if (!m_makView)
        return;
    // A null check is needed because the guarded pointer becomes null once the overlay is
    // destroyed.
    m_makView->hideAfterLoad();
}

void VLMAOfferViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // The list reloads on every appearance, even when rows are already shown.
    startRequest();
}

void VLMAOfferViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    // Stopping here makes ticks run only while the list is on screen; startTimer stops the
    // countdown again if a reply lands while the list is away.
    m_allTime->stop();
    NetworkActivity::setIndicatorVisible(false);
    // Every list, the grabbed one too, takes the status overlay away as it goes.
    ProgressHUD::dismiss();
}

void VLMAOfferViewController::dismissStatus()
{
    if (m_type != OrderListTypeGrab)
        ProgressHUD::dismiss();
}

void VLMAOfferViewController::endHeaderRefreshing()
{
    // The table or its refresh header may be absent; in that case there is nothing to end.
    if (RefreshHeader *header = m_tableView ? m_tableView->refreshHeader() : nullptr)
        header->endRefreshing();
}

void VLMAOfferViewController::startRequest()
{
    // A countdown stands still while its rows load anew; a success starts it
    // again from the new deadlines.
    m_allTime->stop();
    // When beginLoad declines, no request is sent.
    if (!beginLoad())
        return;
    // A load asked while one is out replaces it: the older answer is dropped.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &) { loadFailed(); });
}

void VLMAOfferViewController::fetchDidSucceed()
{
    // The separator style is set before reloadData so the new rows draw with it; the badge and
    // countdown come from the rows the view model now holds.
    dismissStatus();
    endLoad(LoadOutcome::loaded());
    writeBadge();
    startTimer();
    // The empty-list row stands alone, without separators.
    m_tableView->setSeparatorStyle(m_viewModel->count() > 0 ? TableView::SeparatorStyle::SingleLine
                                                            : TableView::SeparatorStyle::None);
    m_tableView->reloadData();
}

void VLMAOfferViewController::loadFailed()
{
    dismissStatus();
    // A failure ends the load with an empty message.
    endLoad(LoadOutcome::failed({}));
}

void VLMAOfferViewController::writeBadge()
{
    if (!m_selectView)
        return;
    // The count goes to the selector badge of this list: get to the receive badge, grab to the
    // knick badge, and provide or any other type to the offer badge.
    const int n = m_viewModel->proceedCount();
    switch (m_type) {
    case OrderListTypeGet: m_selectView->setReceviceNum(n); break;
    case OrderListTypeGrab: m_selectView->setKnickNum(n); break;
    default: m_selectView->setOfferNum(n); break;
    }
}

void VLMAOfferViewController::startTimer()
{
    // Both lists are rebuilt from scratch in the same order, so deadline i belongs to the section
    // stored at index i.
    m_countdownSections.clear();
    QList<qint64> deadlines;
    for (const auto &entry : m_viewModel->countdownDeadlines()) {
        m_countdownSections.append(entry.first);
        deadlines.append(entry.second);
    }
    m_allTime->start(deadlines);
    // A reply that lands after the list was switched away keeps its entries;
    // the timer runs again when the list comes back.
    if (!isInHierarchy())
        m_allTime->stop();
}

void VLMAOfferViewController::refreshLessTime()
{
    // Only visible matched cells are written; other cells get their text when cellForRow dequeues
    // them.
    for (TableViewCell *c : m_tableView->visibleCells()) {
        if (auto *cell = qobject_cast<VLMAProceingOrderCell *>(c))
            writeCountdown(cell, m_tableView->indexPathForCell(cell).section);
    }
}

void VLMAOfferViewController::writeCountdown(VLMAProceingOrderCell *cell, int section)
{
    // A section with no countdown entry keeps whatever its label shows.
    const int entry = m_countdownSections.indexOf(section);
    if (entry < 0)
        return;
    cell->timerLabel()->setText(Countdown::lessSecondToDay(quint64(m_allTime->remaining(entry))));
}

int VLMAOfferViewController::numberOfSections()
{
    const int rows = m_viewModel ? m_viewModel->count() : 0;
    // An empty list still has one section, which holds the empty cell.
    return rows > 0 ? rows : 1;
}

int VLMAOfferViewController::numberOfRows(int section)
{
    Q_UNUSED(section)
    return 1;
}

qreal VLMAOfferViewController::heightForRow(IndexPath indexPath)
{
    // The empty cell takes the table's full height.
    if (m_viewModel->count() == 0)
        return m_tableView->height();
    return OrderListRules::rowHeight(m_viewModel->stateForCell(indexPath.section));
}

qreal VLMAOfferViewController::heightForHeader(int section)
{
    // Loaded rows are 10 apart; an empty list gets a near-zero header so the empty cell sits at
    // the top.
    Q_UNUSED(section)
    return m_viewModel->count() > 0 ? 10 : 0.1;
}

qreal VLMAOfferViewController::heightForFooter(int section)
{
    Q_UNUSED(section)
    return 0.1;
}

TableViewCell *VLMAOfferViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    if (m_viewModel->count() == 0) {
        QXEmptyCell *empty = QXEmptyCell::cellWithTableview(tableView);
        empty->setEmptyMsg(OrderListRules::emptyImage(m_type));
        empty->setEmptyText(OrderListRules::emptyText(m_type));
        empty->setButtonTitle(QString());
        // The empty cell lets clicks through, and didSelectRow also ignores an empty list.
        empty->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        return empty;
    }
    const int s = indexPath.section;
    const qint64 state = m_viewModel->stateForCell(s);
    // The normalized state picks the cell: a wait cell for waiting, a proceeding cell with
    // countdown for matched, and the knick cell for everything else.
    switch (OrderListRules::normalizedState(state)) {
    case OrderListStateWaiting: {
        auto *cell =
            static_cast<VLMAWaitOrderCell *>(tableView->dequeueReusableCell(VLMAWaitOrderCell::reuseableIdentifier()));
        cell->orderNumberLabel()->setText(m_viewModel->orderNumForCell(s));
        cell->startTimeLabel()->setText(m_viewModel->startTimeForCell(s));
        cell->priceLabel()->setText(m_viewModel->secondStateStringForCell(s));
        return cell;
    }
    case OrderListStateMatched: {
        auto *cell = static_cast<VLMAProceingOrderCell *>(
            tableView->dequeueReusableCell(VLMAProceingOrderCell::reuseableIdentifier()));
        cell->orderNumberLabel()->setText(m_viewModel->orderNumForCell(s));
        cell->startTimeLabel()->setText(m_viewModel->startTimeForCell(s));
        cell->priceLabel()->setText(m_viewModel->priceForCell(s));
        cell->endTimeLabel()->setText(m_viewModel->orderSuccessTimeForCell(s));
        // Until the first tick the label shows what the layout holds.
        if (m_allTime->hasTicked())
            writeCountdown(cell, s);
        return cell;
    }
    default: {
        auto *cell =
            static_cast<VLMAXKnickCell *>(tableView->dequeueReusableCell(VLMAXKnickCell::reuseableIdentifier()));
        cell->orderNumberLabel()->setText(m_viewModel->orderNumForCell(s));
        cell->startTimeLabel()->setText(m_viewModel->startTimeForCell(s));
        cell->endTimeLabel()->setText(m_viewModel->orderSuccessTimeForCell(s));
        // Grab rows show only the second-state text as their price and never set the state label.
        if (m_type == OrderListTypeGrab) {
            cell->priceLabel()->setText(m_viewModel->secondStateStringForCell(s));
            return cell;
        }
        cell->stateLabel()->setText(OrderListRules::stateText(state));
        Theme::setTextColour(cell->stateLabel(), OrderListRules::stateColor(state));
        // In-progress rows show the process price; other states show the second-state text.
        cell->priceLabel()->setText(state == OrderListStateInProgress ? m_viewModel->processPriceForCell(s)
                                                                      : m_viewModel->secondStateStringForCell(s));
        return cell;
    }
    }
}

void VLMAOfferViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    tableView->deselectRow(indexPath);
    // The row is deselected in every case. Selection goes no further for an empty list or for a
    // state that OrderListRules does not open.
    if (m_viewModel->count() == 0 || !OrderListRules::opensDetail(m_viewModel->stateForCell(indexPath.section)))
        return;
    NavigationController *nav = navigationController();
    // Without a navigation controller there is nowhere to push the detail, so nothing happens.
    if (!nav)
        return;
    const VLMAXOrderInfo key = m_viewModel->viewModelForCell(indexPath.section);
    // The detail is created by screen name from the row key's order id and type, with the title
    // that belongs to this list's type.
    ViewController *detail = ScreenRegistry::shared()->create(
        ScreenName::OrderDetail, {{ScreenArg::orderId, key.orderId},
                                {ScreenArg::type, key.type},
                                {ScreenArg::title, OrderListRules::detailTitle(m_type)}});
    nav->pushViewController(detail, true);
}
