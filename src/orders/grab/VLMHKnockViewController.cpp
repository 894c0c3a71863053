/*
 * Runs the grab area with this controller as the table's data source, its delegate and each row's
 * delegate. A successful load rebuilds the countdown from each row's deadline before the table
 * reloads. Each tick rewrites only the visible rows, and a row coming into view gets its time in
 * cellForRow. The countdown stops when the screen disappears and resumes from its kept entries
 * when it comes back. A grab is refused locally for the member's own order or while another is on
 * its way, and a successful grab loads the list again.
 */
#include "VLMHKnockViewController.h"

#include "ImageView.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "Countdown.h"
#include "QXEmptyCell.h"
#include "NetworkActivity.h"
#include "Theme.h"
#include "RefreshHeader.h"
#include "TableView.h"
#include "VLMHKnockViewModel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

VLMHKnockViewController::VLMHKnockViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QStringLiteral("VLMHKnockViewController"));
}

void VLMHKnockViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    m_allTime = new Countdown(this);
    m_allTime->setTickHandler([this] { refreshLessTime(); });
    m_viewModel = new VLMHKnockViewModel(this);

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->registerCell(VLMHCompetitionOrderCell::reuseableIdentifier(), VLMHCompetitionOrderCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    didLoadSubViews();
    // While the list is on its way: a screenful of rows made ahead.
    QTimer::singleShot(0, m_tableView, [table = m_tableView] {
        const int screenful = int(PhoneWindow::mainScreenBounds().height() / VLMHCompetitionOrderCell::kRowHeight) + 1;
        table->prepareCells(VLMHCompetitionOrderCell::reuseableIdentifier(), screenful, [](TableViewCell *c) {
            auto *cell = static_cast<VLMHCompetitionOrderCell *>(c);
            fillCell(cell, VLMHKnockViewModel::sampleBill());
            cell->timeLabel()->setText(lessSecondToDay(86399));
        });
    });
}

void VLMHKnockViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    // The table exists only after viewDidLoad, so earlier resizes skip it.
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

QWidget *VLMHKnockViewController::refreshHeaderInView(RefreshHeader *header)
{
    Q_UNUSED(header)
    return m_tableView;
}

void VLMHKnockViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // Back from a covering screen: the countdowns go on from their deadlines,
    // so an order whose time ran out meanwhile loses its grab button at once.
    if (!m_allTime->entries().isEmpty() && !m_allTime->isRunning())
        m_allTime->resume();
}

void VLMHKnockViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    // Leaving the screen clears the network indicator and the HUD and stops the countdown; its
    // entries are kept for viewWillAppear.
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
    cancleTimer();
}

void VLMHKnockViewController::cancleTimer()
{
    m_allTime->stop();
}

void VLMHKnockViewController::startTimer()
{
    QList<qint64> deadlines;
    // Entries follow the view model's row order, so entry i belongs to section i.
    const auto rows = m_viewModel->allTimeArray();
    deadlines.reserve(rows.size());
    for (const auto &row : rows)
        deadlines.append(row.second);
    m_allTime->start(deadlines);
}

void VLMHKnockViewController::startRequest()
{
    // When beginLoad refuses, no request is sent.
    if (!beginLoad())
        return;
    // The view model's request dies with it, and it with this screen.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &msg) { endLoad(LoadOutcome::failed(msg)); });
}

void VLMHKnockViewController::fetchDidSucceed()
{
    endLoad(LoadOutcome::loaded());
    // The countdown is rebuilt before reloadData, so cellForRow reads the remaining times of the
    // new rows, not those of the rows they replaced.
    cancleTimer();
    startTimer();
    m_tableView->reloadData();
}

int VLMHKnockViewController::numberOfSections()
{
    const int rows = m_viewModel ? m_viewModel->numberOfSection() : 0;
    // An empty list still gives one section, so the empty-state cell has a place.
    return rows > 0 ? rows : 1;
}

int VLMHKnockViewController::numberOfRows(int section)
{
    Q_UNUSED(section)
    return 1;
}

qreal VLMHKnockViewController::heightForRow(IndexPath indexPath)
{
    Q_UNUSED(indexPath)
    if (m_viewModel->numberOfSection() > 0)
        return VLMHCompetitionOrderCell::kRowHeight;
    // The single empty-state row is as tall as the screen.
    return PhoneWindow::mainScreenBounds().height();
}

qreal VLMHKnockViewController::heightForHeader(int section)
{
    Q_UNUSED(section)
    return m_viewModel->numberOfSection() > 0 ? 10 : 0.1;
}

qreal VLMHKnockViewController::heightForFooter(int section)
{
    Q_UNUSED(section)
    return 0.1;
}

TableViewCell *VLMHKnockViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    if (m_viewModel->numberOfSection() == 0) {
        // One table serves both the empty-state cell and order rows, so scrolling is switched off
        // here and back on below.
        tableView->setScrollEnabled(false);
        QXEmptyCell *empty = QXEmptyCell::cellWithTableview(tableView);
        empty->setEmptyMsg(QStringLiteral("empty_knick"));
        empty->setEmptyText(QStringLiteral("暂时没有新的可抢的订单哦"));
        empty->setButtonTitle(QString());
        return empty;
    }
    tableView->setScrollEnabled(true);
    auto *cell = static_cast<VLMHCompetitionOrderCell *>(
        tableView->dequeueReusableCell(VLMHCompetitionOrderCell::reuseableIdentifier()));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    cell->setSection(indexPath.section);
    // Enabled only when at least one second remains; a section without an entry gives 0 and
    // disables it.
    cell->robButton()->setEnabled(m_allTime->remaining(indexPath.section) >= 1);
    competitionOrderCell(cell, indexPath);
    // Before the first tick the label keeps what it shows (the placeholder after reuse);
    // afterwards the row is written at once, so a row scrolled into view does not wait for the
    // next tick.
    if (m_allTime->hasTicked())
        writeCountdown(cell);
    return cell;
}

void VLMHKnockViewController::competitionOrderCell(VLMHCompetitionOrderCell *cell, IndexPath indexPath)
{
    fillCell(cell, m_viewModel->billAt(indexPath.section));
}

void VLMHKnockViewController::fillCell(VLMHCompetitionOrderCell *cell, const VLMHXRobBill &bill)
{
    cell->priceLabel()->setText(VLMHKnockViewModel::scalePriceFor(bill));
    cell->orderNumber()->setText(VLMHKnockViewModel::orderNumFor(bill));
    cell->startTimeLabel()->setText(VLMHKnockViewModel::startTimeFor(bill));
    cell->recevicePriceLabel()->setText(VLMHKnockViewModel::priceStrFor(bill));
}

void VLMHKnockViewController::writeCountdown(VLMHCompetitionOrderCell *cell)
{
    // Truncated to whole seconds. This only ever disables the button; enabling happens in
    // cellForRow.
    const qint64 t = qint64(m_allTime->remaining(cell->section()));
    cell->timeLabel()->setText(lessSecondToDay(quint64(t)));
    if (t <= 0)
        cell->robButton()->setEnabled(false);
}

void VLMHKnockViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    tableView->deselectRow(indexPath);
}

void VLMHKnockViewController::refreshLessTime()
{
    // Every entry is already up to date; only the rows on screen are written.
    if (m_viewModel->numberOfSection() == 0)
        return;
    // Off-screen rows get their time from cellForRow when they come into view.
    const QList<TableViewCell *> cells = m_tableView->visibleCells();
    for (TableViewCell *c : cells) {
        // Cells of any other type are skipped.
        if (auto *cell = qobject_cast<VLMHCompetitionOrderCell *>(c))
            writeCountdown(cell);
    }
}

QString VLMHKnockViewController::lessSecondToDay(quint64 seconds)
{
    return Countdown::lessSecondToDay(seconds);
}

void VLMHKnockViewController::robBillForCompetitionOrderCell(VLMHCompetitionOrderCell *cell, int theSection)
{
    Q_UNUSED(cell)
    if (theSection < 0 || theSection >= m_viewModel->numberOfSection())
        return;
    const VLMHXRobBill bill = m_viewModel->billAt(theSection);
    // The member's own order is refused here, before any request is sent.
    if (bill.userA == VLMHKnockViewModel::sessionUserId()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("自己的订单，不能抢喔"));
        return;
    }
    // The spinner lets taps through: one grab at a time.
    if (m_viewModel->isGrabbing())
        return;
    ProgressHUD::show();
    // The grab can finish after this screen is gone, so each ending checks the guarded pointer
    // first.
    QPointer<VLMHKnockViewController> self(this);
    m_viewModel->robBillsection(
        theSection,
        [self](const QString &msg) {
            if (!self)
                return;
            ProgressHUD::showInfoWithStatus(msg);
            // After a successful grab the countdown stops and the list is fetched again;
            // fetchDidSucceed then restarts it for the new rows.
            self->cancleTimer();
            self->startRequest();
        },
        [self](const QString &msg) {
            if (!self)
                return;
            ProgressHUD::showInfoWithStatus(msg);
        });
}
