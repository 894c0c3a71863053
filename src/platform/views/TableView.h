#pragma once

#include "CellReusePool.h"

#include "IndexPath.h"
#include "ScrollView.h"
#include "WeakInterface.h"

#include <functional>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

// A virtualised list of sectioned rows: only rows on screen exist as widgets.
// Row heights are summed once per reload into prefix arrays, so scrolling and
// reloading cost in proportion to the rows on screen.
class TableView : public ScrollView
{
    Q_OBJECT
public:
    enum class Style {
        Plain,
        Grouped
    };
    enum class SeparatorStyle {
        None,
        SingleLine
    };
    enum class ScrollPosition {
        None,
        Top,
        Middle,
        Bottom
    };
    // How long a press must be held on a row to count as a long press.
    static constexpr int kLongPressMs = 500;

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }

    // Neither is owned.
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDelegate(TableViewDelegate *delegate);
    TableViewDelegate *delegate() const { return m_delegate.get(); }

    void reloadData();
    void reloadRows(const QList<IndexPath> &rows);

    // A free cell of this identifier (prepared for reuse), a new one from a
    // registered factory, or nullptr.
    TableViewCell *dequeueReusableCell(const QString &identifier);
    void registerCell(const QString &identifier, std::function<TableViewCell *()> factory);
    // Makes `count` cells of a registered identifier ahead of their rows, for a
    // screen still waiting for its data. They wait for reuse; one of them,
    // given typical content by `sample`, is drawn once off screen, so the
    // first rows to arrive find their fonts, glyphs and style already loaded.
    void prepareCells(const QString &identifier, int count,
                      const std::function<void(TableViewCell *)> &sample = nullptr);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;

    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    // The cell of a row on screen, else nullptr.
    TableViewCell *cellForRow(IndexPath indexPath) const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    // Row at a viewport position ({-1,-1} when none).
    IndexPath indexPathForRowAt(const QPoint &viewportPos) const;
    // In content coordinates.
    QRectF rectForRow(IndexPath indexPath) const;
    QRectF rectForHeader(int section) const;

    void scrollToRow(IndexPath indexPath, ScrollPosition position = ScrollPosition::Top, bool animated = false);

    void selectRow(IndexPath indexPath);
    void deselectRow(IndexPath indexPath, bool animated = false);
    IndexPath indexPathForSelectedRow() const;
    // Does what a member's tap does: selects and tells the delegate.
    void tapRow(IndexPath indexPath);

    // Owned; placed above the first section / below the last one.
    void setTableHeaderView(QWidget *view);
    QWidget *tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooter; }

    void setSeparatorStyle(SeparatorStyle style);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    // Left inset of the separator lines (15 by default; 0 runs them edge to edge).
    void setSeparatorInset(int left);

    // Counts cell widgets that ever joined the list; tests use it to show reuse.
    // Cells without a reuse identifier are deleted when they leave the screen.
    int createdCellCount() const { return m_createdCells; }

protected:
    void layoutContent() override;
    void tapped(const QPoint &pos) override;
    void pressed(const QPoint &pos) override;
    void pressCancelled() override;

private:
    struct Section
    {
        qreal headerTop = 0;
        qreal headerHeight = 0;
        qreal footerTop = 0;
        qreal footerHeight = 0;
        int firstRow = 0; // global index of its first row
        int rowCount = 0;
        QPointer<QWidget> headerView;
        QPointer<QWidget> footerView;
        bool headerAsked = false;
        bool footerAsked = false;
    };

    void rebuildGeometry();
    // Heights moved but the sections stay: their header and footer views are kept.
    void rebuildKeepingSectionViews();
    // Installs a table header or footer view in place of the former one.
    void replaceAccessoryView(QPointer<QWidget> &slot, QWidget *view);
    void recycle(int globalRow);
    TableViewCell *makeCell(int globalRow);
    int globalRow(IndexPath ip) const;
    IndexPath indexPathOfGlobal(int globalRow) const;
    static void dropSectionViews(std::vector<Section> &sections);
    void placeSectionView(Section &s, bool header, qreal top, qreal height, qreal viewTop, qreal viewBottom);

    Style m_style;
    // Held weakly: a destroyed data source or delegate is never asked.
    WeakInterfacePtr<TableViewDataSource> m_dataSource;
    WeakInterfacePtr<TableViewDelegate> m_delegate;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    int m_separatorInset = 15;

    std::vector<Section> m_sections;
    std::vector<qreal> m_rowTop;    // content y of each row (global order)
    std::vector<qreal> m_rowBottom; // and of its bottom edge
    std::vector<int> m_rowSection;  // section of each row
    qreal m_sectionsTop = 0;

    QMap<int, TableViewCell *> m_visible;      // global row -> cell
    std::pair<int, int> m_shownSections{0, 0}; // [first, end) of the sections last laid out
    CellReusePool<TableViewCell> m_pool;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    int m_selected = -1;
    int m_pressedRow = -1;
    quint64 m_longPressGeneration = 0;
    bool m_longPressFired = false;
    int m_createdCells = 0;
    bool m_inLayout = false;
    bool m_rebuilding = false; // the data source is being asked; no layout meanwhile
    bool m_loadedOnce = false; // a list loads by itself when first laid out
};
