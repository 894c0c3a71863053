/*
 * Qt Test cases for two tab-strip widgets: a three-way selector with count badges and a sliding
 * underline, and a classifier row that scrolls. init sets a 375×667 screen and turns animations
 * off before every case. The recorder structs implement each view's delegate interface and collect
 * the tags the view reports, in order, so a case can compare that sequence with the view's
 * selectTag and with which buttons are checked. Data-driven cases pair a _data function, which
 * adds columns and rows, with a body that fetches them.
 */
#include "DJQClassifyView.h"
#include "KMVRSelectView.h"
#include "PhoneWindow.h"
#include "ViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

namespace {
// Inherits QObject as well as the delegate interface; aGoneDelegateIsNotCalled deletes one while
// it is still set as the delegate.
struct SelectRecorder : QObject,
                        KMVRSelectViewDelegate
{
    QList<qint64> tags;
    void selectView(KMVRSelectView *, qint64 tag) override { tags << tag; }
};

struct ClassifyRecorder : QObject,
                          DJQClassifyViewDelegate
{
    QList<qint64> tags;
    void classView(DJQClassifyView *, qint64 tag) override { tags << tag; }
};

// Three titles shared by the cases that need a full strip; no case checks their text.
const QStringList kThree{QStringLiteral("提供"), QStringLiteral("获取"), QStringLiteral("抢单")};
} // namespace

class TestSelectViews : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so a case that changes the screen width does not carry that
    // width into later cases.
    void init()
    {
        PhoneWindow::setMainScreenSize({375, 667});
        ViewController::setAnimationsEnabled(false);
    }

    void badgesSitNearTheEndOfEachThird_data()
    {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<QList<int>>("xs");
        // W/3 - 22 on a 320-point screen, W/3 - 30 elsewhere; the third at W + K.
        QTest::newRow("320") << 320 << QList<int>{qRound(320 / 3.0 - 22), qRound(640 / 3.0 - 22), 298};
        // On a 375 screen the thirds end at 125, 250 and 375, and subtracting 30 gives 95, 220 and
        // 345; on a 414 screen 138, 276 and 414 give 108, 246 and 384.
        QTest::newRow("375") << 375 << QList<int>{95, 220, 345};
        QTest::newRow("414") << 414 << QList<int>{108, 246, 384};
    }
    void badgesSitNearTheEndOfEachThird()
    {
        QFETCH(int, screenWidth);
        QFETCH(QList<int>, xs);
        PhoneWindow::setMainScreenSize({screenWidth, 667});
        // Two titles: the badges still follow the thirds of the screen.
        KMVRSelectView view(Qt::black, {QStringLiteral("a"), QStringLiteral("b")}, 1);
        QCOMPARE(view.width(), screenWidth);
        QCOMPARE(view.height(), 44);
        const QList<QLabel *> badges{view.offerLabel(), view.receviceLabel(), view.knickLabel()};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(badges.at(i)->geometry(), QRect(xs.at(i), 12, 20, 20));
        // The underline starts at x 0 because the initial tag is 1, and it is one third of the
        // width rounded, for example 107 on a 320 screen.
        QCOMPARE(view.lineLabel()->geometry(), QRect(0, 42, qRound(screenWidth / 3.0), 2));
    }

    void badgeValues_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        // Zero hides the badge and gives it a white style, 100 is shown as 99, and a negative
        // count is shown unchanged.
        QTest::newRow("zero hides") << qint64(0) << false << "0";
        QTest::newRow("one") << qint64(1) << true << "1";
        QTest::newRow("99") << qint64(99) << true << "99";
        QTest::newRow("100 shows 99") << qint64(100) << true << "99";
        QTest::newRow("negative as it is") << qint64(-3) << true << "-3";
    }
    void badgeValues()
    {
        QFETCH(qint64, count);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        KMVRSelectView view(Qt::black, kThree, 1);
        view.setOfferNum(5); // a badge that was shown before
        view.setOfferNum(count);
        view.setReceviceNum(count);
        view.setKnickNum(count);
        QCOMPARE(view.offerNum(), count);
        QCOMPARE(view.receviceNum(), count);
        QCOMPARE(view.knickNum(), count);
        for (QLabel *badge : {view.offerLabel(), view.receviceLabel(), view.knickLabel()}) {
            // isHidden is used rather than isVisible because the view is never shown, so isVisible
            // would be false in every row.
            QCOMPARE(!badge->isHidden(), shown);
            QCOMPARE(badge->text(), text);
            QVERIFY(badge->styleSheet().contains(shown ? QStringLiteral("red") : QStringLiteral("white")));
        }
    }

    void tappingATabMovesTheUnderlineAndTells()
    {
        // Initial tag 2 puts the underline at one third of 375, that is 125.
        KMVRSelectView view(Qt::black, kThree, 2);
        view.show();
        SelectRecorder recorder;
        view.setDelegate(&recorder);
        QCOMPARE(view.lineLabel()->x(), 125);
        QVERIFY(view.button(2)->isChecked());

        // The third button is found by its object name, which carries the 1-based tag.
        QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("selectButton3")), Qt::LeftButton);
        QCOMPARE(recorder.tags, QList<qint64>{3});
        QCOMPARE(view.selectTag(), 3);
        // Tag 3 moves the underline to 2 × 125.
        QCOMPARE(view.lineLabel()->x(), 250);
        QVERIFY(view.button(3)->isChecked());
        QVERIFY(!view.button(2)->isChecked());

        // The selected tab again: nothing moves, nobody is told, it stays selected.
        QTest::mouseClick(view.button(3), Qt::LeftButton);
        QCOMPARE(recorder.tags, QList<qint64>{3});
        QVERIFY(view.button(3)->isChecked());

        QTest::mouseClick(view.button(1), Qt::LeftButton);
        QCOMPARE(recorder.tags, (QList<qint64>{3, 1}));
        // Tag 1 brings the underline back to the left edge.
        QCOMPARE(view.lineLabel()->x(), 0);
    }

    void badgesDoNotSwallowTaps()
    {
        KMVRSelectView view(Qt::black, kThree, 1);
        view.show();
        view.setReceviceNum(4);
        SelectRecorder recorder;
        view.setDelegate(&recorder);
        // The second badge lies over the second button; a tap there reaches the button.
        const QPoint at = view.receviceLabel()->geometry().center();
        // childAt returns the top-most child under the point, so getting button 2 shows that the
        // badge does not take the hit.
        QWidget *target = view.childAt(at);
        QCOMPARE(target, view.button(2));
        // mouseClick takes a position in the target's own coordinates, so the point in view
        // coordinates is mapped into the button's.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&view, at));
        QCOMPARE(recorder.tags, QList<qint64>{2});
    }

    void aGoneDelegateIsNotCalled()
    {
        KMVRSelectView view(Qt::black, kThree, 1);
        view.show();
        auto *recorder = new SelectRecorder;
        view.setDelegate(recorder);
        // The delegate is destroyed while it is still set; the click that follows must not reach
        // it, but the selection must still move.
        delete recorder;
        QTest::mouseClick(view.button(2), Qt::LeftButton);
        QCOMPARE(view.selectTag(), 2);
    }

    void emptyTitlesBuildNothing()
    {
        KMVRSelectView select(Qt::black, {}, 1);
        QVERIFY(select.findChildren<QPushButton *>().isEmpty());
        // With no titles no underline is built, so lineLabel returns null.
        QVERIFY(!select.lineLabel());
        DJQClassifyView classify(Qt::black, {});
        QVERIFY(classify.findChildren<QPushButton *>().isEmpty());
        // The classifier reports 0 with no titles, while with titles it starts at 1.
        QCOMPARE(classify.selectTag(), 0);
    }

    void classifyGeometry_data()
    {
        QTest::addColumn<int>("titles");
        QTest::addColumn<int>("buttonWidth");
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<QList<int>>("lineXs");
        // Up to five titles share 375 points (375/3 = 125, 375/5 = 75); a sixth keeps the 75
        // width, so the content is 6 × 75 = 450 and scrolls. A separator sits at each boundary,
        // giving one fewer than the number of titles.
        QTest::newRow("one: no separator") << 1 << 375 << 375 << QList<int>{};
        QTest::newRow("three share the width") << 3 << 125 << 375 << QList<int>{125, 250};
        QTest::newRow("five share the width") << 5 << 75 << 375 << QList<int>{75, 150, 225, 300};
        QTest::newRow("six: five a screen, the rest scroll") << 6 << 75 << 450 << QList<int>{75, 150, 225, 300, 375};
    }
    void classifyGeometry()
    {
        QFETCH(int, titles);
        QFETCH(int, buttonWidth);
        QFETCH(int, contentWidth);
        QFETCH(QList<int>, lineXs);
        QStringList names;
        for (int i = 0; i < titles; ++i)
            names << QStringLiteral("t%1").arg(i);
        DJQClassifyView view(Qt::red, names);
        QCOMPARE(view.geometry(), QRect(0, 0, 375, 44));
        QCOMPARE(view.contentWidth(), contentWidth);
        QCOMPARE(view.scollView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        for (int i = 1; i <= titles; ++i)
            QCOMPARE(view.button(i)->geometry(), QRect(buttonWidth * (i - 1), 0, buttonWidth, 44));
        QVERIFY(view.button(1)->isChecked());
        QCOMPARE(view.selectTag(), 1);
        QList<int> xs;
        // Separators are found by their object-name prefix; findChildren gives no order, so the x
        // values are sorted at 192 before the comparison.
        for (QLabel *line : view.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^classifyLine")))) {
            QCOMPARE(line->y(), 10);
            QCOMPARE(line->height(), 24);
            xs << line->x();
        }
        std::sort(xs.begin(), xs.end());
        QCOMPARE(xs, lineXs);
    }

    void classifyReportsEveryTapAgain()
    {
        // An invalid colour is passed; no assertion in this case depends on colour.
        DJQClassifyView view(QColor(), kThree);
        view.show();
        ClassifyRecorder recorder;
        view.setDelegate(&recorder);
        QTest::mouseClick(view.button(2), Qt::LeftButton);
        QTest::mouseClick(view.button(2), Qt::LeftButton);
        QTest::mouseClick(view.button(3), Qt::LeftButton);
        // Unlike the selector, tapping the already selected button 2 reports its tag a second
        // time.
        QCOMPARE(recorder.tags, (QList<qint64>{2, 2, 3}));
        QCOMPARE(view.selectTag(), 3);
        QVERIFY(view.button(3)->isChecked());
        QVERIFY(!view.button(2)->isChecked());
    }
};

QTEST_MAIN(TestSelectViews)
#include "tst_selectviews.moc"
