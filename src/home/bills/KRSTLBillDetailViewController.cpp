/*
 * Shows one bill in a grouped table of five rows: amount and state, then source, kind, time and
 * bill number. startRequest loads "bill/billDetail" through a lazily made QXBasicViewModel, and
 * applyReply keeps the accepted bill. The table is then reloaded, and configCell fills each row
 * from that bill. While the screen is shown, a wallet reload notification for the same bill id
 * starts the request again. Teardown detaches the observer, the table's data source and delegate,
 * and the requests tied to this screen.
 */
#include "KRSTLBillDetailViewController.h"

#include "TNRemoteNotificatiionManager.h"
#include "BarButtonItem.h"
#include "KRSTLBillDetailAmountCell.h"
#include "KRSTLBillDetailCell.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "NotificationCenter.h"
#include "ProgressHUD.h"
#include "BackAction.h"
#include "BarButtonItemExtension.h"
#include "QXBasicViewModel.h"
#include "QXJsonRecord.h"
#include "NetworkActivity.h"
#include "QXNetworkingApi.h"
#include "TableView.h"
#include "FinanceTexts.h"
#include "ReplyEnvelope.h"
#include "Theme.h"

#include <QLabel>

KRSTLBillDetailViewController::KRSTLBillDetailViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QStringLiteral("KRSTLBillDetailViewController"));
}

KRSTLBillDetailViewController::~KRSTLBillDetailViewController()
{
    // The table is a child and may still call back while the destructor runs. Clearing its data
    // source and delegate first stops it from reaching a half-destroyed screen.
    NotificationCenter::defaultCenter()->removeObserver(this);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    QXNetworkingApi::cancel(this);
}

void KRSTLBillDetailViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(p);
    setTitle(QStringLiteral("账单详情"));
    BarButtonItem *back = BarButtonItemExtension::leftItemWithTarget(
        this, [this] { customBackAction(); }, QStringLiteral("nav_back"), QStringLiteral("nav_back"));
    back->setObjectName(QStringLiteral("backItem"));
    navigationItem()->setLeftBarButtonItem(back);

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setBackgroundColor(Theme::greyBackground());
    // Both row kinds must be registered before the first reload, because cellForRow dequeues them
    // by identifier.
    m_tableView->registerCell(KRSTLBillDetailCell::reuseableIdentifier(), KRSTLBillDetailCell::nib());
    m_tableView->registerCell(KRSTLBillDetailAmountCell::reuseableIdentifier(), KRSTLBillDetailAmountCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    didLoadSubViews();
}

void KRSTLBillDetailViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void KRSTLBillDetailViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // Removing the observer first means repeated appearances keep exactly one observer, not one
    // more for each visit.
    NotificationCenter::defaultCenter()->removeObserver(this);
    QPointer<KRSTLBillDetailViewController> self(this);
    NotificationCenter::defaultCenter()->addObserver(this, kReloadNotification, [self](const Notification &n) {
        // A notification for another bill is ignored. QPointer keeps a late notification from
        // touching a deleted screen.
        if (self && TNRemoteNotificatiionManager::reloadIsFor(n.userInfo, self->billId()))
            self->startRequest();
    });
}

void KRSTLBillDetailViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    ProgressHUD::dismiss();
}

void KRSTLBillDetailViewController::customBackAction()
{
    // The push router may present it: the shared back clears the mark and
    // dismisses a presented stack, and pops a pushed detail.
    BackAction::backFromNotification(this);
}

void KRSTLBillDetailViewController::startRequest()
{
    // When beginLoad refuses, the network hint is shown and no request is sent.
    if (!beginLoad()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络连接不太顺畅，请查看网络状态"));
        return;
    }
    if (!m_loader)
        m_loader = new QXBasicViewModel({}, this);
    // The request belongs to the view model, which goes with this screen.
    m_loader->fetchReply(
        QStringLiteral("bill/billDetail?billId=%1").arg(m_billId),
        [this](const QJsonObject &reply) {
            // The table is reloaded only after endLoad, so the rows are redrawn from the bill that
            // was just stored.
            applyReply(reply);
            endLoad(LoadOutcome::loaded());
            m_tableView->reloadData();
        },
        [this](const LoadOutcome &outcome) {
            // An ended outcome closes the load without showing a message.
            if (outcome.isEnded()) {
                endLoad(outcome);
                return;
            }
            ProgressHUD::showInfoWithStatus(outcome.msg);
            endLoad(outcome);
            // Any answer takes the overlay away; a refusal has said why.
            if (outcome.kind == LoadOutcome::Refused)
                hideLoadOverlay();
        });
}

bool KRSTLBillDetailViewController::applyReply(const QJsonObject &reply)
{
    // A refused reply keeps any earlier bill, so the rows still show it.
    if (!QXBasicViewModel::accepts(reply))
        return false;
    m_bill = QXJsonRecord::fromJson<VLMBillDetail>(reply.value(QStringLiteral("result")).toObject());
    return true;
}

QString KRSTLBillDetailViewController::stateString() const
{
    // Empty until a bill has been accepted.
    return m_bill ? FinanceTexts::stateText(m_bill->state) : QString();
}

int KRSTLBillDetailViewController::numberOfRows(int)
{
    // Always five rows: the amount row plus one row for each of the four titles.
    return 5;
}

qreal KRSTLBillDetailViewController::heightForRow(IndexPath indexPath)
{
    return indexPath.row == 0 ? KRSTLBillDetailAmountCell::rowHeight() : KRSTLBillDetailCell::rowHeight();
}

qreal KRSTLBillDetailViewController::heightForHeader(int)
{
    // A near-zero header and footer keep the grouped table's section gaps as small as possible.
    return 0.1;
}

qreal KRSTLBillDetailViewController::heightForFooter(int)
{
    return 0.1;
}

TableViewCell *KRSTLBillDetailViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    // Row 0 takes the amount cell and every other row takes the text cell. configCell's casts
    // depend on this pairing.
    TableViewCell *cell =
        tableView->dequeueReusableCell(indexPath.row == 0 ? KRSTLBillDetailAmountCell::reuseableIdentifier()
                                                          : KRSTLBillDetailCell::reuseableIdentifier());
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    configCell(cell, indexPath.row);
    return cell;
}

void KRSTLBillDetailViewController::configCell(TableViewCell *cell, int row)
{
    // Before any bill has been accepted every row stays empty.
    if (row == 0) {
        auto *amount = static_cast<KRSTLBillDetailAmountCell *>(cell);
        amount->priceLabel()->setText(m_bill ? FinanceTexts::detailAmount(m_bill->symbol, m_bill->money)
                                             : QString());
        amount->stateLabel()->setText(stateString());
        return;
    }
    auto *line = static_cast<KRSTLBillDetailCell *>(cell);
    // Rows 1 to 4 use titles 0 to 3. For example, row 3 gets "交易时间" and the bill's time.
    line->titleLabel()->setText(m_titleArray.value(row - 1));
    QString content;
    if (m_bill) {
        switch (row) {
        case 1: content = FinanceTexts::sourceText(m_bill->payStyle); break;
        case 2: content = FinanceTexts::typeDetailText(m_bill->type); break;
        case 3: content = m_bill->time; break;
        // Row 4, the last one, shows the bill number.
        default: content = m_bill->billNo; break;
        }
    }
    line->contentLabel()->setText(content);
}

void KRSTLBillDetailViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    // Rows only show data, so a tap is undone at once.
    tableView->deselectRow(indexPath);
}
