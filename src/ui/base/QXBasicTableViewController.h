#pragma once

#include "LoadingViewController.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"

class QXBasicViewModel;
class TableView;

// Base of the table screens: the screen is its table (filling it), with a
// pull-to-refresh header, a load-more footer and the loading overlay from
// viewDidLoad; it requests its data on every appearance, not on loading.
// It is its table's data source (no rows in the base) and delegate.
class QXBasicTableViewController : public LoadingViewController,
                                   public TableViewDataSource,
                                   public TableViewDelegate
{
    Q_OBJECT
public:
    explicit QXBasicTableViewController(QWidget *parent = nullptr);
    // The base ignores the view model.
    explicit QXBasicTableViewController(QXBasicViewModel *viewModel, QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }

    // TableViewDataSource: no rows in the base.
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    // TableViewDelegate: a tap does nothing in the base.
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Puts `table` in the place of the screen's table, for a screen that
    // wants another style: it fills the screen with this screen as its data
    // source and delegate, and an overlay still on the screen lies over its
    // rows. The refresh controls belong to the table they were made for and
    // go with it.
    void setTableView(TableView *table);

private:
    TableView *m_tableView = nullptr;
};
