/*
 * Shows a grouped table of two sections: section 0 holds two count rows (team total and
 * first-level members), section 1 one row per person the view model holds. viewDidLoad builds the
 * view model and the table and registers both cell kinds before making itself data source and
 * delegate. startRequest asks the view model to fetch; on success fetchDidSucceed ends the load
 * and reloads the table. A tap on a person's phone button comes back through
 * teamPeopleCellCallPhone, which asks for confirmation in an alert before opening a tel: address.
 */
#include "VLMHTeamViewController.h"

#include "AlertController.h"
#include "Images.h"
#include "ImageView.h"
#include "ProgressHUD.h"
#include "NetworkActivity.h"
#include "Theme.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "VLMHTeamNumberCell.h"
#include "VLMHTeamViewModel.h"
#include "Action.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

VLMHTeamViewController::VLMHTeamViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QStringLiteral("VLMHTeamViewController"));
}

void VLMHTeamViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    // Made before the table, so the table's first data source calls already find it.
    m_viewModel = new VLMHTeamViewModel(this);
    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->registerCell(VLMHTeamNumberCell::reuseableIdentifier(), VLMHTeamNumberCell::nib());
    m_tableView->registerCell(VLMHTeamPeopleCell::reuseableIdentifier(), VLMHTeamPeopleCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    didLoadSubViews();
}

void VLMHTeamViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    // The table exists only after viewDidLoad, so a resize before then has nothing to lay out.
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void VLMHTeamViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    // Leaving the screen hides the network indicator and any progress HUD a load left showing.
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

void VLMHTeamViewController::startRequest()
{
    // When beginLoad declines, no request is sent.
    if (!beginLoad())
        return;
    // Both outcomes close the load through endLoad, success by way of fetchDidSucceed.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &msg) { endLoad(LoadOutcome::failed(msg)); });
}

void VLMHTeamViewController::fetchDidSucceed()
{
    endLoad(LoadOutcome::loaded());
    ProgressHUD::dismiss();
    m_tableView->reloadData();
}

int VLMHTeamViewController::numberOfRows(int section)
{
    // Section 0 always has its two count rows; section 1 has one row per person, zero before the
    // first accepted load.
    return section == 0 ? 2 : (m_viewModel ? m_viewModel->numberOfPeople() : 0);
}

qreal VLMHTeamViewController::heightForRow(IndexPath indexPath)
{
    Q_UNUSED(indexPath)
    return 44;
}

qreal VLMHTeamViewController::heightForHeader(int section)
{
    // Only section 1 gets a 10-point gap above it; every other header and footer is given a
    // near-zero height.
    return section == 1 ? 10 : 0.1;
}

qreal VLMHTeamViewController::heightForFooter(int section)
{
    Q_UNUSED(section)
    return 0.1;
}

TableViewCell *VLMHTeamViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = static_cast<VLMHTeamNumberCell *>(
            tableView->dequeueReusableCell(VLMHTeamNumberCell::reuseableIdentifier()));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        // Row 0 shows the team total, row 1 the first-level count, each as the number followed by
        // 人.
        const bool all = indexPath.row == 0;
        cell->titleLabel()->setText(all ? QStringLiteral("团队总人数") : QStringLiteral("一级人员"));
        cell->countLabel()->setText(
            QStringLiteral("%1人").arg(all ? m_viewModel->teamNumber() : m_viewModel->firstNumber()));
        return cell;
    }
    auto *cell =
        static_cast<VLMHTeamPeopleCell *>(tableView->dequeueReusableCell(VLMHTeamPeopleCell::reuseableIdentifier()));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // Cells are reused, so delegate and row are set on every dequeue; the row is what a phone tap
    // reports back.
    cell->setDelegate(this);
    cell->setRow(indexPath.row);
    const VLMHTeamList person = m_viewModel->personAt(indexPath.row);
    const QImage placeholder = Images::named(QStringLiteral("default_header"));
    const QString avatar = VLMHTeamViewModel::avatarAddress(person);
    // With no avatar address the placeholder is shown directly; otherwise it shows while the image
    // loads from the address.
    if (avatar.isEmpty())
        cell->headImage()->setImage(placeholder);
    else
        cell->headImage()->setImageWithURL(QUrl(avatar), placeholder);
    cell->nickNameLabel()->setText(VLMHTeamViewModel::nickNameText(person));
    // The button shows the person's code, the same value a tap on it dials.
    cell->phoneBtn()->setText(person.code);
    return cell;
}

void VLMHTeamViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
}

void VLMHTeamViewController::teamPeopleCellCallPhone(VLMHTeamPeopleCell *cell, int row)
{
    Q_UNUSED(cell)
    if (row < 0 || row >= m_viewModel->numberOfPeople())
        return;
    m_phoneString = m_viewModel->personAt(row).code;
    // Copied into a local so the dial action captures the number itself and not the controller.
    const QString phone = m_phoneString;
    AlertController *alert = AlertController::alert(QStringLiteral("拨打电话"), phone);
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    alert->addAction(QStringLiteral("拨打"), AlertActionStyle::Default,
                     [phone] { UrlOpener::openURL(QUrl(QStringLiteral("tel:%1").arg(phone))); });
    alert->show(this);
}
