#pragma once

#include "CollectionViewCell.h"
#include "QXConfigCell.h"
#include "QXConfigCollectionCell.h"
#include "TableViewCell.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <type_traits>

// How a new cell gets its reuse identifier and its factory: from its class.
//
//   class MyCell : public ClassNamedCell<MyCell>
//   {
//       Q_OBJECT
//   public:
//       explicit MyCell(QWidget *parent = nullptr);   // : ClassNamedCell(parent)
//       static qreal rowHeight() { return 60; }
//   };
//
// MyCell::reuseableIdentifier() is "MyCell", every MyCell is made under it,
// and MyCell::nib() makes one, so a screen registers and dequeues it with
//   table->registerCell(MyCell::reuseableIdentifier(), MyCell::nib());
//   table->dequeueReusableCell(MyCell::reuseableIdentifier());
// The name is read from the class's meta-object, so the cell needs Q_OBJECT,
// and renaming the class renames its identifier with it. A grid cell names
// its base: ClassNamedCell<MyItem, QXConfigCollectionCell>; a row that keeps
// the platform's selection look: ClassNamedCell<MyRow, TableViewCell>.
// A cell that a screen must register under another name hides
// reuseableIdentifier() with its own; its cells are then made under that one.
// tests/ui/tst_cellidentifiers.cpp lists every cell: add a row for a new one.
template <class Cell, class Base = QXConfigCell>
class ClassNamedCell : public Base
{
public:
    using Factory = std::function<
        std::conditional_t<std::is_base_of_v<TableViewCell, Base>, TableViewCell, CollectionViewCell> *()>;

    static QString reuseableIdentifier()
    {
        static const QString name = QString::fromLatin1(Cell::staticMetaObject.className());
        return name;
    }
    static Factory nib()
    {
        return [] { return new Cell; };
    }

protected:
    explicit ClassNamedCell(QWidget *parent = nullptr)
        : Base(Cell::reuseableIdentifier(), parent)
    {
    }
};
