/*
 * Checks the placeholder cell that empty lists show and the static hooks of the config cells. The
 * placeholder is tested for its default look, for how its text, picture name and optional button
 * follow their setters, for its layout at a fixed size, and for being reused by a table through
 * cellWithTableview. EmptyList feeds the reuse case with one 400-high row. RowCell shows how a
 * config cell subclass supplies its factory, identifier and row height so that a table can
 * register and dequeue it.
 */
#include "ImageView.h"
#include "QXConfigCell.h"
#include "QXConfigCollectionCell.h"
#include "QXEmptyCell.h"
#include "TableView.h"
#include "TableViewDataSource.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// A list that is empty and shows the placeholder row, as list screens do.
class EmptyList : public TableViewDataSource
{
public:
    // One row although the list has no data, so the table asks for exactly one placeholder cell.
    int numberOfRows(int) override { return 1; }
    qreal heightForRow(IndexPath) override { return 400; }
    TableViewCell *cellForRow(TableView *table, IndexPath) override
    {
        // Dequeues from this table; the reuse case counts created cells across two reloads to show
        // that the second reload builds none.
        QXEmptyCell *cell = QXEmptyCell::cellWithTableview(table);
        cell->setEmptyMsg("empty_knick");
        cell->setEmptyText("暂时没有新的可抢的订单哦");
        // A null title hides the button, which the reuse case checks; an empty but non-null string
        // would show it.
        cell->setButtonTitle(QString());
        return cell;
    }
};

class RowCell : public QXConfigCell
{
    Q_OBJECT
public:
    // The identifier is passed up at construction, so every cell the factory makes already carries
    // "RowCell" when dequeued.
    RowCell()
        : QXConfigCell(reuseableIdentifier())
    {
        // The factory only runs this constructor, so the setup hook is called here for each cell
        // it makes.
        awakeFromNib();
    }
    // Handed to registerCell; dequeueReusableCell builds a RowCell through it, which the
    // qobject_cast check confirms.
    static Factory nib()
    {
        return [] { return new RowCell; };
    }
    // Hides the base's null identifier and 44 row height with this class's own values.
    static QString reuseableIdentifier() { return QStringLiteral("RowCell"); }
    static qreal rowHeight() { return 80; }
};

class TestQXBaseCells : public QObject
{
    Q_OBJECT
private slots:
    void emptyCellShowsPictureTextAndOptionalButton()
    {
        QXEmptyCell cell;
        QCOMPARE(cell.reuseIdentifier(), QStringLiteral("EmptyCell"));
        // The default grey background and no selection style hold before any setter runs.
        QCOMPARE(cell.backgroundColor(), QColor(238, 238, 243));
        QCOMPARE(cell.selectionStyle(), TableViewCell::SelectionStyle::None);
        auto *label = cell.findChild<QLabel *>("emptyLabel");
        auto *button = cell.findChild<QPushButton *>("emptyButton");
        auto *image = cell.findChild<ImageView *>("emptyImageView");
        QVERIFY(label && button && image);
        // The button stays hidden until a title is set.
        QVERIFY(!button->isVisibleTo(&cell));

        cell.setEmptyText("暂无消息");
        QCOMPARE(label->text(), QStringLiteral("暂无消息"));
        cell.setEmptyMsg("no_such_picture");
        QCOMPARE(cell.emptyMsg(), QStringLiteral("no_such_picture"));
        // An unknown picture name leaves the image null without failing, while the name itself is
        // still kept.
        QVERIFY(image->image().isNull());

        cell.setButtonTitle("去看看");
        QVERIFY(button->isVisibleTo(&cell));
        QCOMPARE(button->text(), QStringLiteral("去看看"));
        cell.setButtonTitle(QString());
        QVERIFY(!button->isVisibleTo(&cell));
        cell.setButtonTitle(QStringLiteral("")); // an empty title is still a title
        QVERIFY(button->isVisibleTo(&cell));
    }

    void emptyCellLayout()
    {
        QXEmptyCell cell;
        QImage picture(40, 30, QImage::Format_RGB32);
        cell.myImageView()->setImage(picture);
        cell.setEmptyText("暂无数据");
        cell.setButtonTitle("刷新");
        cell.resize(320, 400);
        cell.show();
        const QRect image = cell.myImageView()->geometry();
        // QRect::center() of a 40-wide rect starting at 140 is (140+179)/2 = 159, so adding 1 and
        // getting 160 puts the picture centred across the 320 width.
        QCOMPARE(image.center().x() + 1, 160);
        // The picture's middle sits 60 above the cell's middle: 400/2 - 60 = 140, so with height
        // 30 its top is 125.
        QCOMPARE(image.top() + image.height() / 2, 200 - 60);
        const QRect label = cell.emptyLabel()->geometry();
        // QRect::bottom() is inclusive, so bottom()+1 is the first row under the picture and the
        // label starts 10 below that.
        QCOMPARE(label.top(), image.bottom() + 1 + 10);
        // A 100x34 button centred in 320 starts at x 110 and sits 15 below the label.
        QCOMPARE(cell.button()->geometry(), QRect(110, label.bottom() + 1 + 15, 100, 34));
    }

    void emptyCellIsReusedByTheTable()
    {
        EmptyList list;
        TableView table;
        table.resize(320, 480);
        table.setDataSource(&list);
        table.show();
        table.reloadData();
        // Lets the table lay out and create its visible cell before it is read.
        QCoreApplication::processEvents();
        auto *cell = qobject_cast<QXEmptyCell *>(table.cellForRow({0, 0}));
        QVERIFY(cell);
        QCOMPARE(cell->emptyLabel()->text(), QStringLiteral("暂时没有新的可抢的订单哦"));
        QVERIFY(!cell->button()->isVisibleTo(cell));
        const int made = table.createdCellCount();
        table.reloadData();
        QCoreApplication::processEvents();
        // An equal count after the second reload means the first cell was dequeued again rather
        // than a new one built.
        QCOMPARE(table.createdCellCount(), made);

        // Without a table, or with none free, a new one.
        std::unique_ptr<QXEmptyCell> fresh(QXEmptyCell::cellWithTableview(nullptr));
        QCOMPARE(fresh->reuseIdentifier(), QStringLiteral("EmptyCell"));
    }

    void configCellHooks()
    {
        // The base hooks return nothing: no factory, a null identifier, no cell without a table,
        // and a 44 row height.
        QVERIFY(!QXConfigCell::nib());
        QVERIFY(QXConfigCell::reuseableIdentifier().isNull());
        QCOMPARE(QXConfigCell::rowHeight(), 44.0);
        QVERIFY(!QXConfigCell::cellWithTableview(nullptr));
        QVERIFY(!QXConfigCell::cellWithTableview(nullptr, IndexPath{0, 0}));
        QXConfigCell plain;
        QCOMPARE(plain.selectionStyle(), TableViewCell::SelectionStyle::None);

        // A subclass registers its factory under its class name and sizes its rows.
        TableView table;
        table.registerCell(RowCell::reuseableIdentifier(), RowCell::nib());
        std::unique_ptr<TableViewCell> cell(table.dequeueReusableCell(RowCell::reuseableIdentifier()));
        QVERIFY(qobject_cast<RowCell *>(cell.get()));
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("RowCell"));
        QCOMPARE(RowCell::rowHeight(), 80.0);

        QVERIFY(!QXConfigCollectionCell::nib());
        QVERIFY(QXConfigCollectionCell::reuseableIdentifier().isNull());
        QVERIFY(!QXConfigCollectionCell::cellWithCollectionView(nullptr));
        QVERIFY(!QXConfigCollectionCell::cellWithCollectionView(nullptr, IndexPath{0, 0}));
    }
};

QTEST_MAIN(TestQXBaseCells)
#include "tst_qxbasecells.moc"
