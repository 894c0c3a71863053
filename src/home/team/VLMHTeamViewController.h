#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMHTeamPeopleCell.h"

class TableView;
class VLMHTeamViewModel;

// The member's team: the team's size, the number of first-level members and
// one row per first-level member, whom the member can call.
class VLMHTeamViewController : public QXBasicViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public VLMHTeamPeopleCellDelegate
{
    Q_OBJECT
public:
    explicit VLMHTeamViewController(QWidget *parent = nullptr);

    void startRequest() override;
    // What an accepted load does once the view model holds the team.
    void fetchDidSucceed();

    TableView *tableView() const { return m_tableView; }
    VLMHTeamViewModel *viewModel() const { return m_viewModel; }
    // The number last asked to be called.
    QString phoneString() const { return m_phoneString; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections() override { return 2; }
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

    void teamPeopleCellCallPhone(VLMHTeamPeopleCell *cell, int row) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TableView *m_tableView = nullptr;
    VLMHTeamViewModel *m_viewModel = nullptr;
    QString m_phoneString;
};
