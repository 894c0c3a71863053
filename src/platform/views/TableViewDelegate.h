#pragma once

#include "WeakInterface.h"

#include "IndexPath.h"

class TableView;

class TableViewDelegate : public WeakInterface
{
public:
    virtual ~TableViewDelegate() = default;

    // A tap on a row (after the press was released without a drag).
    virtual void didSelectRow(TableView *tableView, IndexPath indexPath) = 0;
    virtual void didScroll(TableView *tableView) { Q_UNUSED(tableView) }
    // A press held still on a row for TableView::kLongPressMs; the release
    // that follows selects nothing.
    virtual void didLongPressRow(TableView *tableView, IndexPath indexPath)
    {
        Q_UNUSED(tableView)
        Q_UNUSED(indexPath)
    }
};
