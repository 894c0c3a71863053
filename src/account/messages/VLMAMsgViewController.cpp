/*
 * Runs the member's message list on a grouped table with one section per message, drawing
 * everything from VLMAMsgViewModel, which owns the requests and the message array. startRequest
 * loads the first page, refreshForPageData appends later pages, and viewWillAppear subscribes to a
 * reload notification so a pushed message refetches page one. A long press confirms and then
 * deletes one message by its id, and the detail button pushes the screen the view model maps that
 * message to. When the model holds no messages, each row becomes a full-screen empty cell and
 * headers shrink to almost nothing.
 */
#include "VLMAMsgViewController.h"

#include "AlertController.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "BackAction.h"
#include "BarButtonItemExtension.h"
#include "QXEmptyCell.h"
#include "QXNavigationController.h"
#include "NetworkActivity.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScreenRegistry.h"
#include "TableView.h"
#include "TNNewMessageManager.h"
#include "TNRemoteNotificatiionManager.h"
#include "UserDefaults.h"
#include "VLMAMsgViewModel.h"
#include "VLMASystemMsgCellHeaderView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
const QString kReloadNotification = QStringLiteral("kDidReceiveSystemMessageRemoteNotification");
constexpr qreal kHeaderHeight = 40;
} // namespace

VLMAMsgViewController::VLMAMsgViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QString::fromLatin1(ScreenName::MessageList));
}

VLMAMsgViewController::~VLMAMsgViewController()
{
    // Drop the reload subscription so a notification arriving after destruction never reaches this
    // object.
    NotificationCenter::defaultCenter()->removeObserver(this);
    // Only this list's own requests: another screen's stay running.
    if (m_viewModel)
        m_viewModel->cancel();
}

void VLMAMsgViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("消息"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(palette);
    setAutoFillBackground(true);
    // The back item's closure checks a QPointer, so a tap that lands after the screen is gone does
    // nothing.
    QPointer<VLMAMsgViewController> self(this);
    BarButtonItem *back = BarButtonItemExtension::leftItemWithTarget(
        this,
        [self] {
            if (self)
                self->customBackAction();
        },
        QStringLiteral("nav_back"), QStringLiteral("nav_back"));
    back->customView()->setObjectName(QString::fromLatin1(QXNavigationController::kBackButtonName));
    navigationItem()->setLeftBarButtonItem(back);

    // Before this line m_viewModel is null; numberOfSections answers 1 then, while the other
    // data-source methods assume the model exists.
    m_viewModel = new VLMAMsgViewModel(this);

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // The table fills the screen; resizeEvent repeats this on every resize.
    m_tableView->setGeometry(rect());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->setTableFooterView(new QWidget);
    // Registers the message cell under its reuse identifier so cellForRow can dequeue it and cast
    // it.
    m_tableView->registerCell(VLMASystemMsgCell::reuseableIdentifier(), VLMASystemMsgCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    didLoadSubViews();
}

void VLMAMsgViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    // Guarded because a resize can arrive before viewDidLoad has made the table.
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

// Both the pull-to-refresh header and the load-more footer attach to the table itself.
QWidget *VLMAMsgViewController::refreshHeaderInView(RefreshHeader *header)
{
    Q_UNUSED(header)
    return m_tableView;
}

QWidget *VLMAMsgViewController::refreshFooterInView(RefreshFooter *footer)
{
    Q_UNUSED(footer)
    return m_tableView;
}

void VLMAMsgViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    NotificationCenter *center = NotificationCenter::defaultCenter();
    // Removing first keeps exactly one subscription however often the screen reappears; without it
    // each appearance would add another and one notification would refetch several times.
    center->removeObserver(this);
    // Any message list reloads: a new message may sit on any page.
    QPointer<VLMAMsgViewController> self(this);
    center->addObserver(this, kReloadNotification, [self](const Notification &) {
        if (self)
            self->startRequest();
    });
    // Redraws from data already held, without a request.
    if (m_tableView)
        m_tableView->reloadData();
}

void VLMAMsgViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    // Clears the network indicator and any HUD this screen left, so neither stays over the next
    // screen.
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

void VLMAMsgViewController::startRequest()
{
    // beginLoad decides whether a load starts; when it refuses, nothing is requested and no
    // callback runs.
    if (!beginLoad(kOfflineDelayMs))
        return;
    // The view model owns the request: no callback outlives this screen.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { firstPageLoaded(); },
                                  [this](const QString &text) { firstPageFailed(text); });
}

void VLMAMsgViewController::firstPageLoaded()
{
    ProgressHUD::dismiss();
    UserDefaults *defaults = UserDefaults::standard();
    // A loaded first page counts as reading: the unread count goes to 0 and the viewed flag to 1,
    // and synchronize writes both out at once.
    defaults->setObject(0, TNNewMessageManager::countKey());
    defaults->setObject(1, QStringLiteral("KhasViewedMsg"));
    defaults->synchronize();
    endLoad(LoadOutcome::loaded());
    m_tableView->reloadData();
    restartLoadMore(m_viewModel->dataCount(), VLMAMsgViewModel::kPageSize);
}

void VLMAMsgViewController::showFirstPage(const QJsonObject &reply)
{
    // The reply shown supersedes a page still on its way.
    m_viewModel->cancel();
    // applyFirstPage returns false for a reply it does not accept and leaves the array untouched,
    // so the old list stays and a failure with empty text is reported.
    if (m_viewModel->applyFirstPage(reply))
        firstPageLoaded();
    else
        firstPageFailed(QString());
}

void VLMAMsgViewController::firstPageFailed(const QString &text)
{
    ProgressHUD::dismiss();
    // Messages already listed stay: only a list never loaded shows the failure.
    endLoad(LoadOutcome::failed(text));
}

void VLMAMsgViewController::refreshForPageData()
{
    // The same gate as the first page, applied to the footer's load.
    if (!beginLoadMore(kOfflineDelayMs))
        return;
    m_viewModel->fetchMoreDataSuccess(
        [this](QXBasicViewModel *) {
            // The footer is ended first, with isNoData telling it whether the list has run out.
            endLoadMore(LoadOutcome::loaded(), m_viewModel->isNoData());
            // An empty page leaves the table as it is, with no reload.
            if (m_viewModel->isNoData())
                return;
            m_tableView->reloadData();
            showLoadMoreFor(m_viewModel->dataCount(), VLMAMsgViewModel::kPageSize);
        },
        [this](const QString &text) {
            endLoadMore(LoadOutcome::failed(text), false);
            // After a failed page the footer is hidden.
            if (RefreshFooter *footer = m_tableView->refreshFooter())
                footer->hide();
        });
}

int VLMAMsgViewController::numberOfSections()
{
    // One section per message; 1 before viewDidLoad has made the model.
    return m_viewModel ? m_viewModel->numberOfSections() : 1;
}

int VLMAMsgViewController::numberOfRows(int section)
{
    // Every section has exactly one row: the message cell, or the empty cell.
    Q_UNUSED(section)
    return 1;
}

qreal VLMAMsgViewController::heightForHeader(int section)
{
    // An empty list gets a near-zero header; otherwise each section gets a kHeaderHeight (40)
    // strip for its time.
    Q_UNUSED(section)
    return m_viewModel->isEmptyData() ? 0.1 : kHeaderHeight;
}

qreal VLMAMsgViewController::heightForFooter(int section)
{
    Q_UNUSED(section)
    return 0.1;
}

QWidget *VLMAMsgViewController::viewForHeader(int section)
{
    // A blank widget matches the near-zero header height of an empty list.
    if (m_viewModel->isEmptyData())
        return new QWidget;
    VLMASystemMsgCellHeaderView *header = VLMASystemMsgCellHeaderView::headerView();
    // The time is the stored text cut by the view model to at most 19 characters.
    header->timeLabel()->setText(m_viewModel->orderTimeForCellInSection(section));
    return header;
}

qreal VLMAMsgViewController::heightForRow(IndexPath indexPath)
{
    // The empty cell takes the full screen height, so it fills the view on its own.
    if (m_viewModel->isEmptyData())
        return PhoneWindow::mainScreenBounds().height();
    const int s = indexPath.section;
    // The height uses the same type label, content, detail flag and screen width that cellForRow
    // configures the cell with, so height and layout agree.
    return VLMASystemMsgCell::heightFor(
        m_viewModel->msgTypeForCellInSection(s), m_viewModel->contentForCellInSection(s),
        m_viewModel->allowViewDetailMsgInSection(s), PhoneWindow::mainScreenBounds().width());
}

TableViewCell *VLMAMsgViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    if (m_viewModel->isEmptyData()) {
        // The empty cell keeps only the "empty_msg" setting; its text and button title are
        // cleared.
        QXEmptyCell *empty = QXEmptyCell::cellWithTableview(tableView);
        empty->setEmptyMsg(QStringLiteral("empty_msg"));
        empty->setEmptyText(QString());
        empty->setButtonTitle(QString());
        return empty;
    }
    const int s = indexPath.section;
    // The cast holds because viewDidLoad registered this identifier for VLMASystemMsgCell.
    auto *cell =
        static_cast<VLMASystemMsgCell *>(tableView->dequeueReusableCell(VLMASystemMsgCell::reuseableIdentifier()));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The cell reports its detail button back to detailMsg through this delegate.
    cell->setDelegate(this);
    cell->configure(m_viewModel->msgTypeForCellInSection(s), m_viewModel->contentForCellInSection(s),
                    m_viewModel->allowViewDetailMsgInSection(s), m_viewModel->messageIdInSection(s));
    return cell;
}

void VLMAMsgViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    // Only the detail button and the long press act.
    tableView->deselectRow(indexPath);
}

void VLMAMsgViewController::detailMsg(VLMASystemMsgCell *cell)
{
    // The section is looked up from the cell at tap time because reused cells move; a negative
    // section is taken as no position and ignored.
    const IndexPath ip = m_tableView->indexPathForCell(cell);
    if (ip.section < 0 || m_viewModel->isEmptyData())
        return;
    const TNRemoteNotificatiionManager::Target target = m_viewModel->detailTargetInSection(ip.section);
    NavigationController *nav = navigationController();
    // A system message or an unknown type yields an invalid target, and without a navigation stack
    // there is nowhere to push.
    if (!target.isValid() || !nav)
        return;
    // The registry builds the target screen from its name and arguments, and it is pushed
    // animated.
    nav->pushViewController(ScreenRegistry::shared()->create(target.screen, target.args), true);
}

void VLMAMsgViewController::didLongPressRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    if (m_viewModel->isEmptyData())
        return;
    // The message pressed, by its id: the list may change before the answer.
    deleteMsg(m_viewModel->messageIdInSection(indexPath.section));
}

void VLMAMsgViewController::deleteMsg(qint64 messageId)
{
    // Ids of 0 or below are refused; a message missing its id reads as 0.
    if (messageId <= 0)
        return;
    auto *alert = AlertController::alert(QStringLiteral("温馨提示"), QStringLiteral("你确定要删除这条消息吗？"));
    alert->setObjectName(QStringLiteral("deleteMessageAlert"));
    QPointer<VLMAMsgViewController> self(this);
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    // Confirm carries the id by value and goes through the QPointer, so a screen closed meanwhile
    // ignores it; Cancel only closes the alert.
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self, messageId] {
        if (self)
            self->deleteConfirmed(messageId);
    });
    alert->show(this);
}

void VLMAMsgViewController::deleteConfirmed(qint64 messageId)
{
    // Offline, nothing is sent and the member is told at once.
    if (!NetworkActivity::isReachable()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力啊"));
        return;
    }
    // While a delete is in flight, a further confirmation is dropped.
    if (m_viewModel->isDeleting())
        return;
    ProgressHUD::show();
    QPointer<VLMAMsgViewController> self(this);
    m_viewModel->deleteMessageWithId(
        messageId,
        [self](const QString &) {
            if (!self)
                return;
            NetworkActivity::setIndicatorVisible(false);
            ProgressHUD::dismiss();
            // By now the view model has removed the message from its array, so the reload shows
            // the list without it.
            self->m_tableView->reloadData();
            // The load-more footer is reconsidered for the shorter count.
            self->showLoadMoreFor(self->m_viewModel->dataCount(), VLMAMsgViewModel::kPageSize);
        },
        [self](const QString &msg) {
            if (!self)
                return;
            // On refusal or failure the list is untouched and the message passed back is shown.
            ProgressHUD::showInfoWithStatus(msg);
        });
}

void VLMAMsgViewController::customBackAction()
{
    BackAction::backFromNotification(this);
}
