#pragma once

#include "WeakInterface.h"

#include "IndexPath.h"

#include <QtGlobal>

class QWidget;
class TableView;
class TableViewCell;

// What a TableView shows. Heights are in points; rows are asked for only when
// they come on screen. Views returned for headers and footers are owned (and
// deleted) by the table: return a new widget on each call, or nullptr.
class TableViewDataSource : public WeakInterface
{
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections() { return 1; }
    virtual int numberOfRows(int section) = 0;
    virtual TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) = 0;
    virtual qreal heightForRow(IndexPath indexPath)
    {
        Q_UNUSED(indexPath)
        return 44;
    }
    virtual qreal heightForHeader(int section)
    {
        Q_UNUSED(section)
        return 0;
    }
    virtual qreal heightForFooter(int section)
    {
        Q_UNUSED(section)
        return 0;
    }
    virtual QWidget *viewForHeader(int section)
    {
        Q_UNUSED(section)
        return nullptr;
    }
    virtual QWidget *viewForFooter(int section)
    {
        Q_UNUSED(section)
        return nullptr;
    }
};
