#include "ImageView.h"
#include "QXEmptyCell.h"
#include "TableView.h"
#include "TableViewDataSource.h"

#include "KRSTLBillDetailAmountCell.h"
#include "KRSTLBillDetailCell.h"
#include "VLMABaseInfoCell.h"
#include "VLMAEditBaseInfoCell.h"
#include "VLMALComplaintCell.h"
#include "VLMANormalCell.h"
#include "VLMAOnlineServerceCell.h"
#include "VLMAOrderInfoCell.h"
#include "VLMAOrderOfferCell.h"
#include "VLMAOrderReceviceCell.h"
#include "VLMAProceingOrderCell.h"
#include "VLMASystemMsgCell.h"
#include "VLMAUserInfoCell.h"
#include "VLMAWaitOrderCell.h"
#include "VLMAXKnickCell.h"
#include "VLMAXPayInfoCell.h"
#include "VLMAXPayNormalCell.h"
#include "VLMBaseInfoCell.h"
#include "VLMFActivityCodeCell.h"
#include "VLMFBillCell.h"
#include "VLMHAdvertisementCell.h"
#include "VLMHCompetitionOrderCell.h"
#include "VLMHLAnounceCell.h"
#include "VLMHomeAllNumberCell.h"
#include "VLMHomeNormalCell.h"
#include "VLMHomeTypeCell.h"
#include "VLMHomeWebStyleCell.h"
#include "VLMHTeamNumberCell.h"
#include "VLMHTeamPeopleCell.h"
#include "VLMHXAnnounceCell.h"
#include "VLMHXTextFieldCell.h"
#include "VLMHXTypeCell.h"
#include "VLMInputCell.h"
#include "VLMNewVersionCell.h"
#include "VLMOfferStockCell.h"
#include "VLMRegisterCell.h"
#include "VLMSpecialStockCell.h"
#include "VLMXInfoCell.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct CellRow
{
    QString className;
    QString expected;                     // the identifier a screen registers and dequeues it by
    QString identifier;                   // what the class says
    std::function<ReusableCell *()> make; // what a screen registers
};

// The identifier is read when the table is built; make calls what Cell::nib() returns and hands
// over the new cell, which the test then owns.
template <class Cell>
CellRow row(const char *className, const char *expected)
{
    return {QString::fromLatin1(className), QString::fromLatin1(expected), Cell::reuseableIdentifier(),
            [] { return static_cast<ReusableCell *>(Cell::nib()()); }};
}

// Every cell class of the client, in one place: a cell added to src/ without
// a row here fails everyCellClassHasARow.
#define CLASS_NAMED(Cell) row<Cell>(#Cell, #Cell)
// Built once on the first call; CLASS_NAMED turns the class's name into both className and
// expected.
const std::vector<CellRow> &cells()
{
    static const std::vector<CellRow> rows = {
        CLASS_NAMED(KRSTLBillDetailAmountCell),
        CLASS_NAMED(KRSTLBillDetailCell),
        CLASS_NAMED(VLMABaseInfoCell),
        CLASS_NAMED(VLMAEditBaseInfoCell),
        CLASS_NAMED(VLMALComplaintCell),
        CLASS_NAMED(VLMANormalCell),
        CLASS_NAMED(VLMAOnlineServerceCell),
        CLASS_NAMED(VLMAOrderInfoCell),
        CLASS_NAMED(VLMAOrderOfferCell),
        CLASS_NAMED(VLMAOrderReceviceCell),
        CLASS_NAMED(VLMAProceingOrderCell),
        CLASS_NAMED(VLMASystemMsgCell),
        CLASS_NAMED(VLMAUserInfoCell),
        CLASS_NAMED(VLMAWaitOrderCell),
        CLASS_NAMED(VLMAXKnickCell),
        CLASS_NAMED(VLMAXPayInfoCell),
        CLASS_NAMED(VLMAXPayNormalCell),
        CLASS_NAMED(VLMBaseInfoCell),
        CLASS_NAMED(VLMFActivityCodeCell),
        CLASS_NAMED(VLMFBillCell),
        CLASS_NAMED(VLMHAdvertisementCell),
        CLASS_NAMED(VLMHCompetitionOrderCell),
        CLASS_NAMED(VLMHLAnounceCell),
        CLASS_NAMED(VLMHTeamNumberCell),
        CLASS_NAMED(VLMHTeamPeopleCell),
        CLASS_NAMED(VLMHXAnnounceCell),
        CLASS_NAMED(VLMHXTextFieldCell),
        CLASS_NAMED(VLMHomeAllNumberCell),
        CLASS_NAMED(VLMHomeNormalCell),
        CLASS_NAMED(VLMHomeTypeCell),
        CLASS_NAMED(VLMInputCell),
        CLASS_NAMED(VLMNewVersionCell),
        CLASS_NAMED(VLMOfferStockCell),
        CLASS_NAMED(VLMRegisterCell),
        CLASS_NAMED(VLMSpecialStockCell),
        CLASS_NAMED(VLMXInfoCell),
        // The home tab registers these two under names of their own.
        row<VLMHXTypeCell>("VLMHXTypeCell", "cell"),
        row<VLMHomeWebStyleCell>("VLMHomeWebStyleCell", "HomeWebStyleCell"),
        // The lists' empty row, under the name every list shares.
        {QStringLiteral("QXEmptyCell"), QStringLiteral("EmptyCell"), QXEmptyCell::kReuseIdentifier,
         [] { return QXEmptyCell::cellWithTableview(nullptr); }},
    };
    return rows;
}
#undef CLASS_NAMED

// Cells named by whoever makes them, so there is no name of the class's own
// to check: the guide's page cell ("imagecell1", "imagecell2") and the
// invitation screen's plain row, private to that screen.
const QStringList kNamedByTheirMaker = {QStringLiteral("VLMHImageCell"), QStringLiteral("PlainTextCell")};

// The classes under src/ that derive, at any depth, from a table or grid cell.
QSet<QString> cellClassesInSources(const QString &srcDir)
{
    // Line comments are removed so that a commented-out declaration does not count; block comments
    // stay.
    static const QRegularExpression comment(QStringLiteral("//[^\\n]*"));
    // "class VLMFBillCell : public TableViewCell {" captures VLMFBillCell and "public
    // TableViewCell "; a forward declaration has no ':' ... '{' and does not match.
    static const QRegularExpression declaration(QStringLiteral("\\bclass\\s+(\\w+)(?:\\s+final)?\\s*:\\s*([^{;]+)\\{"));
    static const QRegularExpression word(QStringLiteral("\\w+"));
    QHash<QString, QStringList> basesOf;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll()).remove(comment);
        for (auto m = declaration.globalMatch(text); m.hasNext();) {
            const auto found = m.next();
            QStringList bases;
            // Every word of the base list is kept, including "public"; only words naming a cell
            // kind matter later.
            for (auto w = word.globalMatch(found.captured(2)); w.hasNext();)
                bases << w.next().captured();
            // A later declaration of the same name replaces an earlier one.
            basesOf[found.captured(1)] = bases;
        }
    }
    // The seed kinds; every class found to derive from one of them joins the set.
    QSet<QString> cellKinds = {QStringLiteral("TableViewCell"), QStringLiteral("CollectionViewCell"),
                               QStringLiteral("ClassNamedCell")};
    // Repeats until a pass adds nothing, so depth does not matter: with C : B and B :
    // TableViewCell, C is found even in a pass that reaches it before B.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto c = basesOf.cbegin(); c != basesOf.cend(); ++c) {
            if (cellKinds.contains(c.key()))
                continue;
            for (const QString &base : c.value()) {
                if (cellKinds.contains(base)) {
                    cellKinds.insert(c.key());
                    grew = true;
                    break;
                }
            }
        }
    }
    // The bases themselves are no cells of a screen.
    for (const char *base :
         {"TableViewCell", "CollectionViewCell", "ClassNamedCell", "QXConfigCell", "QXConfigCollectionCell"})
        cellKinds.remove(QString::fromLatin1(base));
    return cellKinds;
}

} // namespace

// A list that is empty and shows the placeholder row, as list screens do.
class EmptyList : public TableViewDataSource
{
public:
    // One row, the placeholder, 400 high.
    int numberOfRows(int) override { return 1; }
    qreal heightForRow(IndexPath) override { return 400; }
    TableViewCell *cellForRow(TableView *table, IndexPath) override
    {
        // The cell is asked for through the table, which emptyCellIsReusedByTheTable relies on.
        QXEmptyCell *cell = QXEmptyCell::cellWithTableview(table);
        cell->setEmptyMsg("empty_knick");
        cell->setEmptyText("暂时没有新的可抢的订单哦");
        cell->setButtonTitle(QString());
        return cell;
    }
};

class TestCellIdentifiers : public QObject
{
    Q_OBJECT
private slots:
    // A cell is registered, dequeued and kept while off screen under one
    // name: its class's, unless a screen names it otherwise.
    void identifierIsTheClassName_data()
    {
        QTest::addColumn<int>("index");
        // The row's name is the class name, so a failure names the cell class.
        for (int i = 0; i < int(cells().size()); ++i)
            QTest::newRow(qPrintable(cells()[size_t(i)].className)) << i;
    }
    void identifierIsTheClassName()
    {
        QFETCH(int, index);
        const CellRow &row = cells()[size_t(index)];
        // What the class declares must equal what screens use.
        QCOMPARE(row.identifier, row.expected);
        std::unique_ptr<ReusableCell> cell(row.make());
        QVERIFY(cell);
        // The exact class name, so a factory that returns a base or another class fails.
        QCOMPARE(QString::fromLatin1(cell->metaObject()->className()), row.className);
        // A cell that waited off screen is found again under the name it was asked by.
        QCOMPARE(cell->reuseIdentifier(), row.expected);
    }

    void everyCellClassHasARow()
    {
        const QString source = qEnvironmentVariable("QX_SOURCE_DIR");
        // The scan needs the source tree, so without this variable the test is skipped, not
        // failed.
        if (source.isEmpty())
            QSKIP("QX_SOURCE_DIR is not set");
        const QSet<QString> inSources = cellClassesInSources(source + QStringLiteral("/src"));
        // A scan that finds almost nothing, from a wrong directory or a broken pattern, fails here
        // with a plain cause.
        QVERIFY(inSources.size() > 10);
        QSet<QString> listed(kNamedByTheirMaker.cbegin(), kNamedByTheirMaker.cend());
        for (const CellRow &row : cells())
            listed.insert(row.className);
        // Classes in the sources with no row.
        QStringList withoutRow = (inSources - listed).values();
        // Rows whose class the sources no longer declare.
        QStringList gone = (listed - inSources).values();
        // Sorted so the comparison output stays the same from run to run.
        withoutRow.sort();
        gone.sort();
        QCOMPARE(withoutRow, QStringList());
        QCOMPARE(gone, QStringList());
    }

    void emptyCellShowsPictureTextAndOptionalButton()
    {
        QXEmptyCell cell;
        QCOMPARE(cell.reuseIdentifier(), QStringLiteral("EmptyCell"));
        QCOMPARE(cell.backgroundColor(), QColor(238, 238, 243));
        QCOMPARE(cell.selectionStyle(), TableViewCell::SelectionStyle::None);
        auto *label = cell.findChild<QLabel *>("emptyLabel");
        auto *button = cell.findChild<QPushButton *>("emptyButton");
        auto *image = cell.findChild<ImageView *>("emptyImageView");
        QVERIFY(label && button && image);
        // With no title set, the button starts hidden.
        QVERIFY(!button->isVisibleTo(&cell));

        cell.setEmptyText("暂无消息");
        QCOMPARE(label->text(), QStringLiteral("暂无消息"));
        cell.setEmptyMsg("no_such_picture");
        QCOMPARE(cell.emptyMsg(), QStringLiteral("no_such_picture"));
        // An unknown picture name is still stored but leaves the image null.
        QVERIFY(image->image().isNull());

        cell.setButtonTitle("去看看");
        QVERIFY(button->isVisibleTo(&cell));
        QCOMPARE(button->text(), QStringLiteral("去看看"));
        // A null title hides the button, while an empty but non-null one shows it.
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
        // A 40-wide image centred in 320 spans 140..179, and QRect::center() gives 159, so 160
        // after the +1.
        QCOMPARE(image.center().x() + 1, 160);
        // The 30-high image's middle sits 60 above the cell's middle: top 125 + 15 = 140.
        QCOMPARE(image.top() + image.height() / 2, 200 - 60);
        const QRect label = cell.emptyLabel()->geometry();
        // bottom() + 1 is the first row under the image, so the label starts 10 below it.
        QCOMPARE(label.top(), image.bottom() + 1 + 10);
        // A 100×34 button centred in 320 starts at (320 - 100) / 2 = 110, 15 below the label.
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
        QCoreApplication::processEvents();
        auto *cell = qobject_cast<QXEmptyCell *>(table.cellForRow({0, 0}));
        QVERIFY(cell);
        QCOMPARE(cell->emptyLabel()->text(), QStringLiteral("暂时没有新的可抢的订单哦"));
        QVERIFY(!cell->button()->isVisibleTo(cell));
        // An unchanged count after the second reload means the cell was dequeued, not made anew.
        const int made = table.createdCellCount();
        table.reloadData();
        QCoreApplication::processEvents();
        QCOMPARE(table.createdCellCount(), made);

        // Without a table, or with none free, a new one.
        std::unique_ptr<QXEmptyCell> fresh(QXEmptyCell::cellWithTableview(nullptr));
        QCOMPARE(fresh->reuseIdentifier(), QStringLiteral("EmptyCell"));
    }
};

// The .moc include is needed because TestCellIdentifiers is declared with Q_OBJECT in this .cpp.
QTEST_MAIN(TestCellIdentifiers)
#include "tst_cellidentifiers.moc"
