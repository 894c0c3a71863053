#pragma once

#include "IndexPath.h"
#include "TableViewCell.h"

#include <functional>

class TableView;

// Base of the cells whose class operations tell a screen how to make,
// register and size them. The class operations are static: a subclass hides
// them with its own (same names), and screens call them on the concrete class:
//   table->registerCell(MyCell::reuseableIdentifier(), MyCell::nib());
//   ... MyCell::rowHeight()
class QXConfigCell : public TableViewCell
{
    Q_OBJECT
public:
    using Factory = std::function<TableViewCell *()>;

    // Cells built in code: no selection highlight.
    explicit QXConfigCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    // How to make the cell for registration under its identifier; none in the base.
    static Factory nib() { return {}; }
    static TableViewCell *cellWithTableview(TableView *tableView)
    {
        Q_UNUSED(tableView)
        return nullptr;
    }
    static TableViewCell *cellWithTableview(TableView *tableView, IndexPath indexPath)
    {
        Q_UNUSED(tableView)
        Q_UNUSED(indexPath)
        return nullptr;
    }
    // Subclasses return their class name.
    static QString reuseableIdentifier() { return {}; }
    static qreal rowHeight() { return 44.0; }

protected:
    // Cells laid out like the designed row files call this once their
    // subviews exist: no selection highlight and a separator from the left edge.
    virtual void awakeFromNib();
};
