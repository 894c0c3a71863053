#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMHCompetitionOrderCell.h"
#include "VLMHXRobBill.h"

class Countdown;
class TableView;
class VLMHKnockViewModel;

// The grab area: the orders on offer, each with a live countdown to its
// deadline and a grab button; the member's own orders cannot be grabbed.
class VLMHKnockViewController : public QXBasicViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public VLMHCompetitionOrderCellDelegate
{
    Q_OBJECT
public:
    explicit VLMHKnockViewController(QWidget *parent = nullptr);

    void startRequest() override;
    QWidget *refreshHeaderInView(RefreshHeader *header) override;

    void cancleTimer();
    void startTimer();
    void refreshLessTime();
    static QString lessSecondToDay(quint64 seconds);

    TableView *tableView() const { return m_tableView; }
    VLMHKnockViewModel *viewModel() const { return m_viewModel; }
    Countdown *allTime() const { return m_allTime; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections() override;
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

    void robBillForCompetitionOrderCell(VLMHCompetitionOrderCell *cell, int theSection) override;

    // What a successful load does once the view model holds the new rows:
    // controls and overlay done, countdowns anew, the table reloaded.
    void fetchDidSucceed();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void competitionOrderCell(VLMHCompetitionOrderCell *cell, IndexPath indexPath);
    static void fillCell(VLMHCompetitionOrderCell *cell, const VLMHXRobBill &bill);
    void writeCountdown(VLMHCompetitionOrderCell *cell);

    TableView *m_tableView = nullptr;
    VLMHKnockViewModel *m_viewModel = nullptr;
    Countdown *m_allTime = nullptr;
};
