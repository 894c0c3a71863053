/*
 * Fetches a shop's customer-service contacts and lists the ones present, one row each, in the
 * fixed order of kinds(). startRequest loads through a view model; applyShopReply keeps the
 * non-empty string values in m_dataDic and reloads the table. Every row lookup goes through
 * kindAt, which maps a row to the row-th kind present. Tapping the telephone row asks before
 * dialling, and a long press on any row offers to copy its value.
 */
#include "VLMAOnlineServiceViewController.h"

#include "AlertController.h"
#include "QXBasicViewModel.h"
#include "EditMenu.h"
#include "Images.h"
#include "Pasteboard.h"
#include "ProgressHUD.h"
#include "NetworkActivity.h"
#include "QXNetworkingApi.h"
#include "Theme.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "VLMAOnlineServerceCell.h"
#include "ReplyEnvelope.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>

const QStringList &VLMAOnlineServiceViewController::kinds()
{
    // Gives the row order and the index stored as a cell's tag: qq 0, wx 1, tel 2.
    static const QStringList order{QStringLiteral("qq"), QStringLiteral("wx"), QStringLiteral("tel")};
    return order;
}

VLMAOnlineServiceViewController::VLMAOnlineServiceViewController(qint64 shopId, QWidget *parent)
    : QXBasicViewController(parent)
    , m_shopId(shopId)
{
    // The screen's own notice of a missing network is a status (showLoadError).
    setLoadKeepsStatus(true);
}

VLMAOnlineServiceViewController *VLMAOnlineServiceViewController::initWithShopId(qint64 shopId)
{
    return new VLMAOnlineServiceViewController(shopId);
}

void VLMAOnlineServiceViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("客服"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(palette);
    setAutoFillBackground(true);

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Sized by hand here and in resizeEvent, since no layout holds the table.
    m_tableView->setGeometry(rect());
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->setSeparatorInset(0);
    m_tableView->registerCell(VLMAOnlineServerceCell::reuseableIdentifier(), VLMAOnlineServerceCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    // No didLoadSubViews(): no overlay, and the opener starts the load.
}

void VLMAOnlineServiceViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void VLMAOnlineServiceViewController::startRequest()
{
    // Callable before the screen is shown: the view is loaded first.
    loadViewIfNeeded();
    // Asked once, until its answer (offline: until the no-network notice).
    if (m_loading)
        return;
    // Set before beginLoad; when the load does not start, the flag stays until showLoadError
    // clears it for the missing network, and calls made meanwhile do nothing.
    m_loading = true;
    if (!beginLoad(kOfflineDelayMs))
        return;
    // Made on first use and reused by later calls.
    if (!m_loader)
        m_loader = new QXBasicViewModel({}, this);
    // The request belongs to the view model, which goes with this screen.
    m_loader->fetchReply(
        QStringLiteral("shop/findShopByShopId?shopId=%1").arg(m_shopId),
        [this](const QJsonObject &reply) {
            m_loading = false;
            // A reply that fails the view model's check ends as refused with the reply's message,
            // which applyShopReply has already shown.
            endLoad(applyShopReply(reply) ? LoadOutcome::loaded() : LoadOutcome::refused(ReplyEnvelope::msg(reply)));
        },
        [this](const LoadOutcome &outcome) {
            m_loading = false;
            endLoad(outcome);
            if (!outcome.isEnded())
                ProgressHUD::showInfoWithStatus(outcome.msg);
        });
}

void VLMAOnlineServiceViewController::showLoadError(MaskTitleType type)
{
    // There is no overlay on this screen to show the state: a refusal or a
    // failure has said why already, a missing network is said here.
    if (type != MaskTitleTypeNoNetwork)
        return;
    // Clearing the flag lets a later startRequest try again.
    m_loading = false;
    ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力哦~"));
}

bool VLMAOnlineServiceViewController::applyShopReply(const QJsonObject &reply)
{
    if (!QXBasicViewModel::accepts(reply)) {
        ProgressHUD::showInfoWithStatus(ReplyEnvelope::msg(reply));
        return false;
    }
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    // Cleared first, so a kind missing from a newer reply loses its row.
    m_dataDic.clear();
    for (const QString &kind : kinds()) {
        const QJsonValue value = result.value(kind);
        // Values that are not strings, or are empty, count as absent and get no row.
        if (value.isString() && !value.toString().isEmpty())
            m_dataDic.insert(kind, value.toString());
    }
    loadViewIfNeeded();
    m_tableView->reloadData();
    return true;
}

QString VLMAOnlineServiceViewController::kindAt(int row) const
{
    // With qq and tel present, row 0 is qq and row 1 is tel; a row past the last gives an empty
    // kind.
    int seen = 0;
    for (const QString &kind : kinds()) {
        if (!m_dataDic.contains(kind))
            continue;
        if (seen++ == row)
            return kind;
    }
    return {};
}

void VLMAOnlineServiceViewController::configCell(VLMAOnlineServerceCell *cell, IndexPath indexPath) const
{
    // Filled from the row alone: a reused cell never keeps another row's kind.
    const QString kind = kindAt(indexPath.row);
    // The tag is the kind's index in kinds(), so tel is 2 whichever row it lands on.
    cell->numberLabel()->setProperty("tag", kind.isEmpty() ? -1 : int(kinds().indexOf(kind)));
    cell->numberLabel()->setText(m_dataDic.value(kind));
    cell->imgView()->setPixmap(
        kind.isEmpty() ? QPixmap()
                       : Images::pixmapNamed(QStringLiteral("profile_service_li_%1").arg(kind), QSize(30, 30)));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
}

int VLMAOnlineServiceViewController::numberOfRows(int)
{
    return int(m_dataDic.size());
}

TableViewCell *VLMAOnlineServiceViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    auto *cell = static_cast<VLMAOnlineServerceCell *>(
        tableView->dequeueReusableCell(VLMAOnlineServerceCell::reuseableIdentifier()));
    configCell(cell, indexPath);
    return cell;
}

qreal VLMAOnlineServiceViewController::heightForRow(IndexPath)
{
    return VLMAOnlineServerceCell::rowHeight();
}

qreal VLMAOnlineServiceViewController::heightForHeader(int)
{
    return 0.1;
}

qreal VLMAOnlineServiceViewController::heightForFooter(int)
{
    return 0.1;
}

void VLMAOnlineServiceViewController::didSelectRow(TableView *, IndexPath indexPath)
{
    // Only the telephone row reacts to a tap.
    if (kindAt(indexPath.row) != QLatin1String("tel"))
        return;
    const QString tel = m_dataDic.value(QStringLiteral("tel"));
    AlertController *alert =
        AlertController::alert(QStringLiteral("联系客服"), QStringLiteral("是否拨打客服电话%1").arg(tel));
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    alert->addAction(QStringLiteral("拨打"), AlertActionStyle::Default,
                     [tel] { UrlOpener::openURL(QUrl(QStringLiteral("tel:%1").arg(tel))); });
    alert->show(this);
}

void VLMAOnlineServiceViewController::didLongPressRow(TableView *, IndexPath indexPath)
{
    longPress(indexPath);
}

void VLMAOnlineServiceViewController::longPress(IndexPath indexPath)
{
    // A row with no cell on screen, or with an empty value, has nothing to copy.
    auto *cell = qobject_cast<VLMAOnlineServerceCell *>(m_tableView->cellForRow(indexPath));
    if (!cell || cell->numberLabel()->text().isEmpty())
        return;
    m_copyString = cell->numberLabel()->text();
    const QString copy = m_copyString;
    // The menu copies its captured text, not m_copyString, so a later press cannot change what an
    // open menu copies.
    EditMenu::showMenu(cell->numberLabel(), {}, {{QStringLiteral("复制"), [copy] { Pasteboard::setString(copy); }}});
}
