/*
 * Builds the table base screen: a plain TableView filling the screen, with this screen as its data
 * source and delegate, plus a refresh header and footer and the mask overlay inside the table. The
 * overlay's fresh target is registered on each appearance. setTableView swaps in another table and
 * moves the overlay along with it. The row methods are empty defaults for subclasses.
 */
#include "QXBasicTableViewController.h"

#include "PhoneWindow.h"
#include "QXMaskView.h"
#include "TableView.h"
#include "TableViewCell.h"

#include <QVBoxLayout>

QXBasicTableViewController::QXBasicTableViewController(QWidget *parent)
    : LoadingViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new TableView(TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    layout->addWidget(m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

QXBasicTableViewController::QXBasicTableViewController(QXBasicViewModel *viewModel, QWidget *parent)
    : QXBasicTableViewController(parent)
{
    // The view model is not stored here.
    Q_UNUSED(viewModel)
}

void QXBasicTableViewController::viewDidLoad()
{
    LoadingViewController::viewDidLoad();

    m_tableView->setRefreshHeader(makeRefreshHeader());
    m_tableView->setRefreshFooter(makeRefreshFooter(QStringLiteral("没有更多数据了")));

    // The overlay lies inside the table, over its rows, at the screen's size.
    installMaskView(m_tableView, PhoneWindow::mainScreenBounds());
    // No request here: the first one comes with the first appearance.
}

void QXBasicTableViewController::viewDidAppear(bool animated)
{
    LoadingViewController::viewDidAppear(animated);
    // Runs on every appearance, after viewDidLoad has installed the mask; a mask that has already
    // been destroyed is skipped.
    if (maskView())
        maskView()->addFreshTarget(this, "startRequest");
}

void QXBasicTableViewController::setTableView(TableView *table)
{
    if (!table || table == m_tableView)
        return;
    TableView *old = m_tableView;
    m_tableView = table;
    table->setParent(this);
    // Only the layout item that replaceWidget returns is deleted here; the old table is deleted at
    // the end, once the mask has left it.
    delete layout()->replaceWidget(old, table);
    table->setDataSource(this);
    table->setDelegate(this);
    table->show();
    QXMaskView *mask = maskView();
    if (mask && mask->parentWidget() == old) {
        // Read before reparenting, because setParent hides a widget.
        const bool onScreen = mask->superview() != nullptr;
        const QRect frame = mask->geometry();
        mask->setParent(table);
        mask->setGeometry(frame);
        mask->raise();
        // A mask taken off stays off.
        if (onScreen)
            mask->show();
    }
    // Deleting the old table any earlier would take the mask with it while the mask was still its
    // child.
    delete old;
}

int QXBasicTableViewController::numberOfRows(int section)
{
    Q_UNUSED(section)
    return 0;
}

TableViewCell *QXBasicTableViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
    return new TableViewCell;
}

void QXBasicTableViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
}
