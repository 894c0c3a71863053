/*
 * Tests TableView and CollectionView. Source serves as both data source and delegate and counts
 * how often the table asks for heights, cells and header views. With those counts, each test can
 * check that only rows on screen become widgets, that scrolling reuses cells, and that rows and
 * headers are placed at summed offsets. makeTable sizes a table to 375×603, hooks up the source
 * and shows it, which loads it without a reloadData call. Other tests cover selection, drag and
 * wheel scrolling, pull-to-refresh and load-more footers, a grid layout, and sources and delegates
 * held weakly.
 */
#include <QtTest>

#include "CollectionView.h"
#include "CollectionViewCell.h"
#include "CollectionViewDataSource.h"
#include "CollectionViewDelegate.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "TableView.h"
#include "TableViewCell.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "ViewController.h"

#include <QLabel>

// A cell with one label that shows "section-row". It counts prepareForReuse calls so tests can
// prove cells were recycled.
class CountingCell : public TableViewCell
{
public:
    explicit CountingCell(const QString &id)
        : TableViewCell(id)
    {
        label = new QLabel(this);
        // The label sits at a fixed spot inside the cell; clickSelectsRow clicks it directly.
        label->setGeometry(10, 0, 200, 30);
    }
    void prepareForReuse() override { ++reuses; }
    QLabel *label;
    int reuses = 0;
};

// Sections of equal rows; counts what the table asks.
class Source : public TableViewDataSource,
               public TableViewDelegate
{
public:
    // Each entry is the row count of one section; the default is a single section of 1000 rows.
    QList<int> rows{1000};
    qreal rowHeight = 44;
    qreal headerHeight = 0;
    int cellCalls = 0;
    int heightCalls = 0;
    int headerViewCalls = 0;
    QList<IndexPath> selected;
    // Per-row heights that override rowHeight; rows not listed use rowHeight.
    QHash<IndexPath, qreal> customHeights;

    int numberOfSections() override { return int(rows.size()); }
    // QList::value returns 0 for a section outside the list, so unknown sections have no rows.
    int numberOfRows(int section) override { return rows.value(section); }
    qreal heightForRow(IndexPath ip) override
    {
        ++heightCalls;
        return customHeights.value(ip, rowHeight);
    }
    qreal heightForHeader(int) override { return headerHeight; }
    // Every call builds a new label named "header<section>", which tests look up by name. The call
    // count shows whether headers were built again.
    QWidget *viewForHeader(int section) override
    {
        ++headerViewCalls;
        auto *label = new QLabel(QString("header %1").arg(section));
        label->setObjectName(QString("header%1").arg(section));
        return label;
    }
    TableViewCell *cellForRow(TableView *table, IndexPath ip) override
    {
        ++cellCalls;
        // Any cell queued under "row" is cast to CountingCell; a null result means none is free,
        // so a new one is made.
        auto *cell = static_cast<CountingCell *>(table->dequeueReusableCell("row"));
        if (!cell)
            cell = new CountingCell("row");
        cell->label->setText(QString("%1-%2").arg(ip.section).arg(ip.row));
        return cell;
    }
    void didSelectRow(TableView *, IndexPath ip) override { selected.append(ip); }
};

class TestTableView : public QObject
{
    Q_OBJECT

private:
    // Reads the "section-row" text of a CountingCell.
    static QString text(TableViewCell *cell) { return static_cast<CountingCell *>(cell)->label->text(); }

    // Source is declared before the table in every caller, so the returned unique_ptr destroys the
    // table before the Source it points to.
    std::unique_ptr<TableView> makeTable(Source &source)
    {
        auto table = std::make_unique<TableView>();
        table->resize(375, 603);
        table->setDataSource(&source);
        table->setDelegate(&source);
        // Showing the table is enough to load it; no reloadData call is needed.
        table->show(); // loads by itself
        return table;
    }

private slots:
    void init() { ViewController::setAnimationsEnabled(false); }

    // A thousand rows: only those on screen become widgets, heights are asked
    // once per reload, and scrolling reuses cells instead of making new ones.
    void thousandRowsAreVirtualised()
    {
        Source source;
        auto table = makeTable(source);
        // Integer division gives 603 / 44 = 13 full rows, and the +1 counts the partly visible
        // row: 14.
        const int onScreen = 603 / 44 + 1; // 14 rows touch the viewport
        QCOMPARE(table->visibleCells().size(), onScreen);
        // Every one of the 1000 row heights is asked exactly once per load.
        QCOMPARE(source.heightCalls, 1000);
        QCOMPARE(text(table->cellForRow({0, 0})), QString("0-0"));
        // Row 20 lies below the viewport and has no cell.
        QVERIFY(!table->cellForRow({0, 20}));
        const int made = table->createdCellCount();
        QCOMPARE(made, onScreen);

        // Fifty steps of 30 points scroll 1500 points, about 34 rows, yet no height is asked again
        // and at most one extra cell is made.
        source.heightCalls = 0;
        source.cellCalls = 0;
        for (int step = 1; step <= 50; ++step)
            table->setContentOffset(QPointF(0, step * 30));
        QCOMPARE(source.heightCalls, 0);
        QVERIFY2(source.cellCalls < 50, qPrintable(QString::number(source.cellCalls)));
        QVERIFY(table->createdCellCount() <= made + 1);

        // The offset is clamped to content height minus viewport: 1000 × 44 - 603 = 43397.
        table->setContentOffset(QPointF(0, 1e9));
        QCOMPARE(table->contentOffset().y(), 1000 * 44.0 - 603);
        QCOMPARE(text(table->cellForRow({0, 999})), QString("0-999"));
        QCOMPARE(table->indexPathsForVisibleRows().last(), (IndexPath{0, 999}));
        QVERIFY(table->createdCellCount() <= made + 1);
        int reuses = 0;
        for (TableViewCell *cell : table->visibleCells())
            reuses += static_cast<CountingCell *>(cell)->reuses;
        // At least one visible cell must have been recycled on the way down.
        QVERIFY(reuses > 0);

        // A reload costs the visible rows, not the whole list.
        source.cellCalls = 0;
        table->reloadData();
        // A reload asks for cells only for the rows on screen.
        QCOMPARE(source.cellCalls, table->visibleCells().size());
        QVERIFY(table->createdCellCount() <= made + 1);

        // Scrolling back up lets the rows below the screen go as well.
        for (int step = 1; step <= 50; ++step)
            table->setContentOffset(QPointF(0, 1000 * 44.0 - 603 - step * 30));
        // Back at the top, the rows below the screen have been released, and exactly rows 0 to 13
        // show.
        table->setContentOffset(QPointF(0, 0));
        QCOMPARE(table->visibleCells().size(), onScreen);
        QCOMPARE(table->indexPathsForVisibleRows().first(), (IndexPath{0, 0}));
        QCOMPARE(table->indexPathsForVisibleRows().last(), (IndexPath{0, onScreen - 1}));
        QVERIFY(table->createdCellCount() <= made + 1);
    }

    // Cells made ahead wait, hidden, and are the ones the first rows get: no
    // new cell is made for a screenful, and none keeps the sample's text.
    void preparedCellsServeTheFirstRows()
    {
        Source source;
        // With no rows, the table starts empty, so only prepared cells exist.
        source.rows = {};
        auto table = makeTable(source);
        // Registers a factory for "row", so prepareCells can build cells ahead of time.
        table->registerCell("row", [] { return new CountingCell("row"); });
        const int onScreen = 603 / 44 + 1;
        int samples = 0;
        // Builds onScreen cells at once, but the configure callback runs only once, on a single
        // sample cell.
        table->prepareCells("row", onScreen, [&](TableViewCell *cell) {
            ++samples;
            static_cast<CountingCell *>(cell)->label->setText("sample 0123456789");
        });
        QCOMPARE(samples, 1);
        QCOMPARE(table->createdCellCount(), onScreen);
        for (QWidget *cell : table->viewport()->findChildren<CountingCell *>())
            QVERIFY(!cell->isVisible());

        source.rows = {1000};
        // The reload fills a screenful from the prepared cells without making any new ones, and
        // none still shows the sample text.
        table->reloadData();
        QCOMPARE(table->visibleCells().size(), onScreen);
        QCOMPARE(table->createdCellCount(), onScreen);
        for (TableViewCell *cell : table->visibleCells())
            QVERIFY(!text(cell).startsWith("sample"));

        // An identifier nobody registered makes nothing.
        table->prepareCells("unknown", 3);
        QCOMPARE(table->createdCellCount(), onScreen);
    }

    void sectionsHeadersAndGeometry()
    {
        Source source;
        // Three sections of 3, 2 and 400 rows, each with a 10-point header, and row (1,1) 100
        // points tall.
        source.rows = {3, 2, 400};
        source.headerHeight = 10;
        source.customHeights.insert({1, 1}, 100);
        auto table = makeTable(source);
        QCOMPARE(table->numberOfSections(), 3);
        QCOMPARE(table->numberOfRows(2), 400);
        // The first row starts below section 0's 10-point header.
        QCOMPARE(table->rectForRow({0, 0}).top(), 10.0);
        // Header 1 starts at 10 + 3 × 44 = 142.
        QCOMPARE(table->rectForHeader(1).top(), 10.0 + 3 * 44);
        QCOMPARE(table->rectForRow({1, 1}).height(), 100.0);
        // Section 2's first row starts at 10 + 132 + 10 + 44 + 100 + 10 = 306.
        QCOMPARE(table->rectForRow({2, 0}).top(), 10 + 3 * 44 + 10 + 44 + 100 + 10.0);
        // Header views exist for sections on screen only.
        QCOMPARE(source.headerViewCalls, 3);
        QVERIFY(table->viewport()->findChild<QLabel *>("header1")->isVisible());
        QCOMPARE(table->viewport()->findChild<QLabel *>("header1")->geometry().top(), 10 + 3 * 44);

        // A plain list pins the header of the section scrolled under the top.
        table->setContentOffset(QPointF(0, 10 + 3 * 44 + 20));
        QCOMPARE(table->viewport()->findChild<QLabel *>("header1")->geometry().top(), 0);
        QVERIFY(table->viewport()->findChild<QLabel *>("header1")->isVisible());
        // After scrolling, row (2,200) is at the top. Section 1 is gone from view and its header
        // is hidden, while header 2 is now the pinned one.
        table->scrollToRow({2, 200}, TableView::ScrollPosition::Top);
        QCOMPARE(table->contentOffset().y(), table->rectForRow({2, 200}).top());
        QCOMPARE(table->indexPathsForVisibleRows().first(), (IndexPath{2, 200}));
        QVERIFY(!table->viewport()->findChild<QLabel *>("header1")->isVisible());
        QCOMPARE(table->viewport()->findChild<QLabel *>("header2")->geometry().top(), 0);
        // A point 1 point below the top maps to row (2,200).
        QCOMPARE(table->indexPathForRowAt(QPoint(5, 1)), (IndexPath{2, 200}));

        // Taller row after reloadRows moves everything below it.
        source.customHeights.insert({0, 0}, 80);
        // reloadRows asks for the height of row (0,0) again: with 80, row (0,1) moves to 10 + 80 =
        // 90.
        table->reloadRows({{0, 0}});
        QCOMPARE(table->rectForRow({0, 1}).top(), 10.0 + 80);
    }

    // A table header set after the section headers showed moves them down;
    // it neither asks for them again nor leaves the old ones behind.
    void tableHeaderAfterSectionHeaders()
    {
        Source source;
        source.rows = {3, 2};
        source.headerHeight = 10;
        auto table = makeTable(source);
        // Both sections' headers are built on the first load.
        QCOMPARE(source.headerViewCalls, 2);
        auto *banner = new QWidget;
        banner->resize(375, 50);
        table->setTableHeaderView(banner);
        // The 50-point banner pushes header 1 down to 50 + 10 + 132 = 192.
        QCOMPARE(table->rectForHeader(1).top(), 50 + 10 + 3 * 44.0);
        QCOMPARE(source.headerViewCalls, 2);
        // The existing header label is moved rather than built again, so exactly one "header1"
        // remains.
        const QList<QLabel *> headers = table->viewport()->findChildren<QLabel *>("header1");
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.first()->geometry().top(), 50 + 10 + 3 * 44);
    }

    void clickSelectsRow()
    {
        Source source;
        auto table = makeTable(source);
        // Clicks need the window exposed.
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        TableViewCell *cell = table->cellForRow({0, 3});
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton);
        QCOMPARE(source.selected, (QList<IndexPath>{{0, 3}}));
        QCOMPARE(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
        QVERIFY(cell->isSelected());
        // A click on the cell's label reaches the row too.
        QTest::mouseClick(static_cast<CountingCell *>(table->cellForRow({0, 5}))->label, Qt::LeftButton);
        QCOMPARE(source.selected.last(), (IndexPath{0, 5}));
        // Selecting row 5 clears the selected state of row 3's cell, so only one row is selected
        // at a time.
        QVERIFY(!cell->isSelected());
        table->deselectRow({0, 5});
        // With no row selected, indexPathForSelectedRow reports row -1.
        QCOMPARE(table->indexPathForSelectedRow().row, -1);
    }

    void dragScrollsWithoutSelecting()
    {
        Source source;
        auto table = makeTable(source);
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        QWidget *vp = table->viewport();
        // The press and moves drag 200 points upward in 10-point steps. That scrolls at least 190
        // points and selects nothing.
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(100, 400));
        for (int y = 390; y >= 200; y -= 10)
            QTest::mouseMove(vp, QPoint(100, y));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(100, 200));
        QVERIFY(source.selected.isEmpty());
        QVERIFY(table->contentOffset().y() >= 190);
    }

    void wheelScrolls()
    {
        Source source;
        auto table = makeTable(source);
        // An angle delta of -240 (two steps of 120) scrolls the content down by 120 points.
        QWheelEvent wheel(QPointF(100, 100), table->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &wheel);
        QCOMPARE(table->contentOffset().y(), 120.0);
    }

    void pullToRefresh_data()
    {
        QTest::addColumn<qreal>("pull");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("short pull") << 60.0 << false;     // 30 points past the top
        QTest::newRow("past 60 points") << 130.0 << true; // 65 points past the top
    }

    void pullToRefresh()
    {
        QFETCH(qreal, pull);
        QFETCH(bool, refreshes);
        Source source;
        auto table = makeTable(source);
        int calls = 0;
        auto *header = new RefreshHeader([&] { ++calls; });
        // Records every stateChanged signal, so the first state reached can be checked.
        QSignalSpy states(header, &RefreshHeader::stateChanged);
        table->setRefreshHeader(header);
        QCOMPARE(header->stateText(), QString("下拉可以刷新"));

        // A pull of 130 takes the header 65 points past the top and starts a refresh; a pull of 60
        // takes it only 30 points and does not.
        table->simulateDrag(pull);
        QCOMPARE(calls, refreshes ? 1 : 0);
        QCOMPARE(header->isRefreshing(), refreshes);
        if (refreshes) {
            QCOMPARE(states.first().first().value<RefreshHeader::State>(), RefreshHeader::State::Pulling);
            QCOMPARE(header->stateText(), QString("正在刷新数据中..."));
            // While refreshing, the offset stays at -60, which keeps the header in view.
            QCOMPARE(table->contentOffset().y(), -60.0); // the header stays in view
            QVERIFY(header->isVisible());
            // Refreshing again while refreshing is ignored.
            header->beginRefreshing();
            QCOMPARE(calls, 1);
            header->endRefreshing();
            QVERIFY(header->lastUpdatedTime().isValid());
        }
        // Whether the pull was short or the refresh was ended, the header is back to Idle and the
        // offset back to 0.
        QCOMPARE(header->state(), RefreshHeader::State::Idle);
        QCOMPARE(table->contentOffset().y(), 0.0);
    }

    void loadMoreFooter()
    {
        Source source;
        // 30 rows of 44 points give 1320 points of content.
        source.rows = {30};
        auto table = makeTable(source);
        int calls = 0;
        auto *footer = new RefreshFooter([&] { ++calls; });
        footer->setNoMoreDataTitle("已经到底了");
        table->setRefreshFooter(footer);
        QCOMPARE(footer->state(), RefreshFooter::State::Idle);
        QCOMPARE(calls, 0); // attaching or reloading does not load more

        // An offset of 200 is far from the end, so it does not load more.
        table->setContentOffset(QPointF(0, 200));
        QCOMPARE(calls, 0);
        // Scrolled to the end by the member: the footer starts by itself.
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120 * 100), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &wheel);
        QCOMPARE(table->contentOffset().y(), 30 * 44.0 + RefreshFooter::kHeight - 603);
        QCOMPARE(calls, 1);
        QCOMPARE(footer->state(), RefreshFooter::State::Refreshing);
        QVERIFY(footer->isVisible());

        // In NoMoreData, the state label shows the custom title, and a further upward drag does
        // not load more.
        footer->endRefreshingWithNoMoreData();
        QCOMPARE(footer->state(), RefreshFooter::State::NoMoreData);
        QCOMPARE(footer->stateText(), QString("已经到底了"));
        QCOMPARE(footer->findChild<QLabel *>("refreshFooterStateLabel")->text(), QString("已经到底了"));
        table->simulateDrag(-50);
        QCOMPARE(calls, 1);

        // After a reset, an upward drag loads more again.
        footer->resetNoMoreData();
        QCOMPARE(footer->state(), RefreshFooter::State::Idle);
        table->simulateDrag(-50);
        QCOMPARE(calls, 2);
        footer->endRefreshing();
        QCOMPARE(footer->state(), RefreshFooter::State::Idle);
    }

    // The bill list hides its footer from inside numberOfRows when few rows show.
    void footerHiddenByDataSource()
    {
        // Sets the footer's hidden state from inside numberOfRows, while the table is asking for
        // the row count.
        struct Bills : Source
        {
            TableView *table = nullptr;
            int numberOfRows(int section) override
            {
                const int n = Source::numberOfRows(section);
                // Fewer than 10 rows hides the footer.
                if (table && table->refreshFooter())
                    table->refreshFooter()->setHidden(n < 10);
                return n;
            }
        } source;
        source.rows = {5};
        auto table = makeTable(source);
        // The table pointer is set only after the first load, so that load leaves the footer
        // alone.
        source.table = table.get();
        int calls = 0;
        table->setRefreshFooter(new RefreshFooter([&] { ++calls; }));
        table->reloadData();
        QVERIFY(table->refreshFooter()->isHidden());
        // A hidden footer neither loads more nor lets the drag move the content.
        table->simulateDrag(-40);
        QCOMPARE(calls, 0);
        QCOMPARE(table->contentOffset().y(), 0.0);

        source.rows = {30};
        table->reloadData();
        QVERIFY(!table->refreshFooter()->isHidden());
        table->setContentOffset(QPointF(0, 1e6));
        // With the footer shown again, the content ends with its height added after row 29.
        QCOMPARE(table->contentOffset().y(), 30 * 44.0 + RefreshFooter::kHeight - 603);
        // At that bottom offset, row 17 is the first visible row.
        QCOMPARE(table->indexPathsForVisibleRows().first(), (IndexPath{0, 17}));
        QVERIFY(table->refreshFooter()->isVisible());
    }

    void shortListLoadsMoreOnUpwardDrag()
    {
        Source source;
        // Two rows (88 points) are shorter than the viewport, yet an upward drag of 40 still loads
        // more.
        source.rows = {2};
        auto table = makeTable(source);
        int calls = 0;
        table->setRefreshFooter(new RefreshFooter([&] { ++calls; }));
        table->reloadData();
        QCOMPARE(calls, 0);
        table->simulateDrag(-40);
        QCOMPARE(calls, 1);
    }

    // The home grid: three items a row, rows wrap, taps reach the delegate.
    void collectionGrid()
    {
        // 125-point-wide items with no spacing between them fill 375 points, so each row holds
        // three items. Rows are 1 point apart.
        struct Grid : CollectionViewDataSource,
                      CollectionViewDelegate
        {
            int count = 600;
            QList<IndexPath> tapped;
            int numberOfItems(int) override { return count; }
            QSizeF sizeForItem(IndexPath) override { return {125, 100}; }
            qreal interitemSpacing(int) override { return 0; }
            qreal lineSpacing(int) override { return 1; }
            CollectionViewCell *cellForItem(CollectionView *view, IndexPath ip) override
            {
                CollectionViewCell *cell = view->dequeueReusableCell("item");
                if (!cell)
                    cell = new CollectionViewCell("item");
                cell->setObjectName(QString("item%1").arg(ip.item()));
                return cell;
            }
            void didSelectItem(CollectionView *, IndexPath ip) override { tapped.append(ip); }
        } grid;
        CollectionView view;
        view.resize(375, 300);
        view.setDataSource(&grid);
        view.setDelegate(&grid);
        view.show();
        view.reloadData();
        // Item 4 is the middle item of the second row: x = 125, y = 100 + 1.
        QCOMPARE(view.rectForItem({0, 4}), QRectF(125, 101, 125, 100));
        // 600 items make 200 rows, with 199 one-point gaps between them.
        QCOMPARE(view.contentHeight(), 200 * 100 + 199 * 1.0);
        // Rows start at 0, 101 and 202, so three rows touch the 300-point viewport: 9 cells.
        QCOMPARE(view.visibleCells().size(), 9); // three rows touch 300 points
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::mouseClick(view.cellForItem({0, 4}), Qt::LeftButton);
        QCOMPARE(grid.tapped, (QList<IndexPath>{{0, 4}}));

        // 101 × 100 = 10100 is the top of row 100, whose first item is 300.
        view.setContentOffset(QPointF(0, 101 * 100));
        QCOMPARE(view.indexPathsForVisibleItems().first(), (IndexPath{0, 300}));
        // After the long jump, visible and existing cells stay within a few rows' worth.
        QVERIFY(view.visibleCells().size() <= 12);
        QVERIFY(view.viewport()->findChildren<CollectionViewCell *>().size() <= 15);
    }

    void firstLayoutLoadsAndMissingCellDoesNotCrash()
    {
        // Only the row count is given, and cellForRow returns null for every row.
        struct Empty : TableViewDataSource
        {
            int numberOfRows(int) override { return 3; }
            TableViewCell *cellForRow(TableView *, IndexPath) override { return nullptr; }
        } empty;
        TableView table;
        table.resize(375, 300);
        table.setDataSource(&empty);
        // Like the phone's list, it loads by itself when first laid out.
        table.show();
        // A null cell must not crash the load, and the table still reports three visible cells.
        QCOMPARE(table.visibleCells().size(), 3);
    }

    // Data source and delegate are held weakly: once gone they are never
    // asked again, and a screen that owns its table needs not unhook it.
    void dataSourceAndDelegateAreHeldWeakly()
    {
        TableView table;
        table.resize(375, 603);
        CollectionView grid;
        grid.resize(375, 603);
        {
            Source source;
            table.setDataSource(&source);
            table.setDelegate(&source);
            table.show();
            QCOMPARE(table.dataSource(), &source);
            QCOMPARE(table.delegate(), &source);
            QVERIFY(source.cellCalls > 0);
        }
        // Once source is out of scope, both accessors return null.
        QCOMPARE(table.dataSource(), nullptr);
        QCOMPARE(table.delegate(), nullptr);
        table.reloadData();
        // A reload with no data source yields zero sections.
        QCOMPARE(table.numberOfSections(), 0);

        struct Items : CollectionViewDataSource,
                       CollectionViewDelegate
        {
            int numberOfItems(int) override { return 0; }
            CollectionViewCell *cellForItem(CollectionView *, IndexPath) override { return nullptr; }
            void didSelectItem(CollectionView *, IndexPath) override {}
        };
        {
            Items items;
            grid.setDataSource(&items);
            grid.setDelegate(&items);
            QCOMPARE(grid.dataSource(), &items);
        }
        QCOMPARE(grid.dataSource(), nullptr);
        QCOMPARE(grid.delegate(), nullptr);
        // A reload with the data source and delegate gone must still return normally.
        grid.reloadData();
    }

    // A screen that is its table's data source goes without unhooking it.
    void screenOwningItsTableGoesCleanly()
    {
        // The screen is also its table's data source and delegate, and the table is created as its
        // child.
        struct Screen : ViewController,
                        Source
        {
            TableView *table = new TableView(TableView::Style::Plain, this);
        };
        auto *screen = new Screen;
        screen->resize(375, 603);
        screen->table->resize(375, 603);
        screen->table->setDataSource(screen);
        screen->table->setDelegate(screen);
        screen->show();
        QVERIFY(screen->cellCalls > 0);
        // Base classes are destroyed in reverse order, so the Source part is gone before the
        // ViewController part deletes its child table. The table must not call into it at that
        // point.
        delete screen;
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTableView)
#include "tst_tableview.moc"
