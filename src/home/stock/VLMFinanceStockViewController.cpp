/*
 * Shows the member's stock of one kind in a coloured top band with a transfer button, and below it
 * a paged table of records backed by VLMFinanceStockViewModel. startRequest and refreshForPageData
 * pair the base class's beginLoad/endLoad and beginLoadMore/endLoadMore around the view model's
 * fetches. fetchDidSucceed then updates the count label, the button and the paging state before
 * reloading the table. For type 1 every row is an activation-code cell. Otherwise each record
 * picks an offer cell or a special cell through cellTypeForCellInRow.
 */
#include "VLMFinanceStockViewController.h"

#include "AlertController.h"
#include "NavigationController.h"
#include "ProgressHUD.h"
#include "NetworkActivity.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScreenRegistry.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "VLMFActivityCodeCell.h"
#include "VLMFinanceStockViewModel.h"
#include "VLMSpecialStockCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {
// Height of the top band; the table starts directly below it.
constexpr int kTopHeight = 90;
const QColor kGreyTitle(153, 153, 153);
} // namespace

VLMFinanceStockViewController::VLMFinanceStockViewController(qint64 type, QWidget *parent)
    : QXBasicViewController(parent)
    , m_type(type)
    , m_viewModel(new VLMFinanceStockViewModel(type, this))
{
    setObjectName(QStringLiteral("VLMFinanceStockViewController"));
}

VLMFinanceStockViewController::~VLMFinanceStockViewController()
{
    // Loads are issued through the view model, so they are cancelled under its key.
    QXNetworkingApi::cancel(m_viewModel);
}

void VLMFinanceStockViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(238, 238, 243));
    setPalette(p);

    // The stock on the theme colour with the transfer button.
    m_top = new QWidget(this);
    m_top->setAutoFillBackground(true);
    QPalette tp = m_top->palette();
    tp.setColor(QPalette::Window, QColor(177, 51, 200));
    m_top->setPalette(tp);
    auto *row = new QHBoxLayout(m_top);
    row->setContentsMargins(15, 10, 15, 10);
    auto *texts = new QVBoxLayout;
    m_typeLabel = new QLabel(m_type == 1 ? QStringLiteral("当前库存") : QStringLiteral("当前提供券"), m_top);
    m_typeLabel->setObjectName(QStringLiteral("typeLabel"));
    m_typeLabel->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    m_stockCountLabel = new QLabel(m_top);
    m_stockCountLabel->setObjectName(QStringLiteral("stockCountLabel"));
    m_stockCountLabel->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: bold;"));
    texts->addWidget(m_typeLabel);
    texts->addWidget(m_stockCountLabel);
    row->addLayout(texts, 1);
    m_stockButton = new QPushButton(m_type == 1 ? QStringLiteral("转出激活码") : QStringLiteral("转出提供券"), m_top);
    m_stockButton->setObjectName(QStringLiteral("stockButton"));
    m_stockButton->setFocusPolicy(Qt::NoFocus);
    m_stockButton->setMinimumSize(100, 34);
    // Stays disabled until a successful load enables it for a non-zero count.
    m_stockButton->setEnabled(false);
    m_stockButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: 1px solid white; border-radius: 4px; font-size: 14px; }"
                       "QPushButton:disabled { color: rgb(153, 153, 153); border-color: rgb(153, 153, 153); }"));
    connect(m_stockButton, &QPushButton::clicked, this, &VLMFinanceStockViewController::click);
    row->addWidget(m_stockButton);

    m_tableView = new TableView(TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setBackgroundColor(QColor(238, 238, 243));
    m_tableView->registerCell(VLMOfferStockCell::reuseableIdentifier(), VLMOfferStockCell::nib());
    m_tableView->registerCell(VLMSpecialStockCell::reuseableIdentifier(), VLMSpecialStockCell::nib());
    m_tableView->registerCell(VLMFActivityCodeCell::reuseableIdentifier(), VLMFActivityCodeCell::nib());
    // This screen answers both as data source and as delegate: the row and header methods below
    // feed the table.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Placed by hand rather than by a layout; resizeEvent repeats the same geometry. qMax keeps
    // the table's height at zero or above when the screen is shorter than the top band.
    m_top->setGeometry(0, 0, width(), kTopHeight);
    m_tableView->setGeometry(0, kTopHeight, width(), qMax(0, height() - kTopHeight));
    m_top->show();
    m_tableView->show();
    didLoadSubViews();
}

void VLMFinanceStockViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    // The QPointers are null until viewDidLoad runs, so an earlier resize touches nothing.
    if (m_top)
        m_top->setGeometry(0, 0, width(), kTopHeight);
    if (m_tableView)
        m_tableView->setGeometry(0, kTopHeight, width(), qMax(0, height() - kTopHeight));
}

// The pull-to-refresh header and the load-more footer both attach to the table.
QWidget *VLMFinanceStockViewController::refreshHeaderInView(RefreshHeader *)
{
    return m_tableView;
}

QWidget *VLMFinanceStockViewController::refreshFooterInView(RefreshFooter *)
{
    return m_tableView;
}

void VLMFinanceStockViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // Back from the transfer form the stock has changed. On the first
    // appearance this replaces the load didLoadSubViews started.
    startRequest();
}

void VLMFinanceStockViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

void VLMFinanceStockViewController::startRequest()
{
    // When beginLoad declines, no request is sent at all.
    if (!beginLoad(kOfflineDelayMs))
        return;
    // The view model owns the request: no callback outlives this screen.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &text) { loadFailed(text); });
}

void VLMFinanceStockViewController::fetchDidSucceed()
{
    ProgressHUD::dismiss();
    endLoad(LoadOutcome::loaded());
    m_stockCountLabel->setText(QStringLiteral("%1张").arg(m_viewModel->count()));
    // Nothing to give: the button is grey and ignores taps.
    m_stockButton->setEnabled(m_viewModel->count() != 0);
    // Paging restarts from the rows the first page left in the view model.
    restartLoadMore(m_viewModel->numberOfRows(), VLMFinanceStockViewModel::kPageSize);
    m_tableView->reloadData();
}

void VLMFinanceStockViewController::loadFailed(const QString &text)
{
    ProgressHUD::dismiss();
    endLoad(LoadOutcome::failed(text));
}

void VLMFinanceStockViewController::refreshForPageData()
{
    if (!beginLoadMore(kOfflineDelayMs))
        return;
    m_viewModel->fetchMoreDataSuccess(
        [this](QXBasicViewModel *) {
            // A page that brought nothing new does not reload the table; otherwise the reload
            // shows the appended rows.
            endLoadMore(LoadOutcome::loaded(), m_viewModel->isNoMoreData());
            if (!m_viewModel->isNoMoreData())
                m_tableView->reloadData();
        },
        [this](const QString &text) { endLoadMore(LoadOutcome::failed(text), false); });
}

QString VLMFinanceStockViewController::headerText() const
{
    // Any type other than activation codes gets a fixed title.
    if (m_type != 1)
        return QStringLiteral("提供券明细");
    // "共有: 23张" with the number in orange.
    const QString text = m_viewModel->allCodeStr();
    const int end = int(text.indexOf(QStringLiteral("张")));
    // For "共有: 23张", the character 张 is found at 6. The first 4 characters are the prefix, mid(4,
    // 2) is "23" (shown in orange), and the rest is "张". A missing 张 (-1) or one found before the
    // fourth character gives the whole text plain. Every part is escaped because the label renders
    // rich text.
    if (end < 4)
        return text.toHtmlEscaped();
    return text.left(4).toHtmlEscaped() + QStringLiteral("<span style=\"color: rgb(255, 81, 1);\">")
           + text.mid(4, end - 4).toHtmlEscaped() + QStringLiteral("</span>") + text.mid(end).toHtmlEscaped();
}

QWidget *VLMFinanceStockViewController::viewForHeader(int)
{
    // The table owns the view and drops it when it reloads.
    auto *header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette p = header->palette();
    p.setColor(QPalette::Window, QColor(238, 238, 243));
    header->setPalette(p);
    auto *label = new QLabel(header);
    label->setObjectName(QStringLiteral("headerLabel"));
    label->setTextFormat(Qt::RichText);
    // Fixed 200-wide label; a longer header text is clipped to it.
    label->setGeometry(10, 8, 200, 30);
    label->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51); font-size: 15px;"));
    label->setText(headerText());
    return header;
}

int VLMFinanceStockViewController::numberOfRows(int)
{
    // Run each time the table asks for rows, so the load-more footer follows the current row
    // count.
    showLoadMoreFor(m_viewModel->numberOfRows(), VLMFinanceStockViewModel::kPageSize);
    return m_viewModel->numberOfRows();
}

qreal VLMFinanceStockViewController::heightForRow(IndexPath)
{
    return 54;
}

qreal VLMFinanceStockViewController::heightForHeader(int)
{
    return 40;
}

qreal VLMFinanceStockViewController::heightForFooter(int)
{
    return 0.1;
}

TableViewCell *VLMFinanceStockViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    const int row = indexPath.row;
    if (m_type == 1) {
        // The static_casts hold because each identifier was registered with its own cell type in
        // viewDidLoad.
        auto *cell = static_cast<VLMFActivityCodeCell *>(
            tableView->dequeueReusableCell(VLMFActivityCodeCell::reuseableIdentifier()));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->codeLabel()->setText(m_viewModel->activityCodeForCellInRow(row));
        cell->timeLabel()->setText(m_viewModel->timeStringForCellInRow(row));
        cell->stateLabel()->setText(m_viewModel->stateStringForCellInRow(row));
        return cell;
    }
    // True for records whose type is below 2. Those rows use the offer cell, which has a nickname
    // and a phone button. Other records use the special cell, which shows only time, type and
    // count.
    if (m_viewModel->cellTypeForCellInRow(row)) {
        auto *cell =
            static_cast<VLMOfferStockCell *>(tableView->dequeueReusableCell(VLMOfferStockCell::reuseableIdentifier()));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setDelegate(this);
        // The row kept in the cell is how stockCallPhtoto finds its record again.
        cell->setRow(row);
        cell->nickNameLabel()->setText(m_viewModel->nickNameForCellInRow(row));
        cell->timeLabel()->setText(m_viewModel->timeForCellInRow(row));
        cell->phoneButton()->setText(m_viewModel->phoneForCellInRow(row));
        cell->typeLabel()->setText(m_viewModel->typeStringForCellInRow(row));
        cell->countLbbel()->setText(m_viewModel->countForCellInRow(row));
        return cell;
    }
    auto *cell =
        static_cast<VLMSpecialStockCell *>(tableView->dequeueReusableCell(VLMSpecialStockCell::reuseableIdentifier()));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->timeLabel()->setText(m_viewModel->timeForCellInRow(row));
    cell->typeLabel()->setText(m_viewModel->typeStringForCellInRow(row));
    cell->countLabel()->setText(m_viewModel->countForCellInRow(row));
    return cell;
}

void VLMFinanceStockViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    tableView->deselectRow(indexPath);
}

void VLMFinanceStockViewController::stockCallPhtoto(VLMOfferStockCell *cell)
{
    m_phone = m_viewModel->phoneForCellInRow(cell->row());
    // A record without a phone opens no alert.
    if (m_phone.isEmpty())
        return;
    AlertController *alert = AlertController::alert(QStringLiteral("拨打电话"), m_phone);
    alert->setObjectName(QStringLiteral("callAlert"));
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    // Copied into the action so that a later tap on another row, which overwrites m_phone, does
    // not change this alert's number.
    const QString phone = m_phone;
    alert->addAction(QStringLiteral("拨打"), AlertActionStyle::Default,
                     [phone] { UrlOpener::openURL(QUrl(QStringLiteral("tel:") + phone)); });
    alert->show(this);
}

void VLMFinanceStockViewController::click()
{
    // Matches the disabled button: with no stock, the tap does nothing.
    if (m_viewModel->count() == 0)
        return;
    // Without a navigation controller nothing is pushed. The form receives the type and the count
    // from the latest load.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(
                ScreenName::StockTransfer, {{ScreenArg::type, m_type}, {ScreenArg::allCount, m_viewModel->count()}}),
            true);
}
