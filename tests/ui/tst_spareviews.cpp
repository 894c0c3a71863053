/*
 * Qt Test cases for small spare views, a save-and-query API and the what's-new guide, all run
 * against one PhoneUnderTest that initTestCase opens and cleanupTestCase closes. Standard-path
 * test mode is turned on and the screens are registered before the phone opens. The placeholder
 * text view is checked by counting near-red pixels in grabs of its viewport. Saveable and
 * NotSaveable give QXLocalizationApi objects with invokable methods that count their calls, so a
 * case can tell whether the API reached them. Each guide case installs a new
 * VLMNewVersionViewController as the window's root, then processes events before inspecting its
 * pages, dots and start button.
 */
#include "PhoneUnderTest.h"
#include "PhoneWindow.h"
#include "QXLocalizationApi.h"
#include "QXNavigationController.h"
#include "PageControl.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "UiScreens.h"
#include "ScreenRegistry.h"
#include "VLMAShareMenuView.h"
#include "VLMHImageCell.h"
#include "VLMHLAnounceCell.h"
#include "VLMNewVersionViewController.h"
#include "VLMPlacehodelerTextView.h"
#include "VLMQRCodeView.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

// Objects that take part in saving and querying, and one that does not.
class Saveable : public QObject
{
    Q_OBJECT
public:
    // Incremented by each invokable method, so one call each to save, querry and querryAll adds up
    // to 3.
    int calls = 0;
    // The value that save returns, set from the data row.
    bool answer = true;
    Q_INVOKABLE bool save()
    {
        ++calls;
        return answer;
    }
    Q_INVOKABLE QVariant querry()
    {
        ++calls;
        return QStringLiteral("one");
    }
    Q_INVOKABLE QVariant querryAll()
    {
        ++calls;
        return QVariantList{1, 2};
    }
};
class NotSaveable : public QObject
{
    Q_OBJECT
public:
    // Stays 0 when the API refuses this object.
    int calls = 0;
    // The wrong answer type does not take part either.
    Q_INVOKABLE int save()
    {
        ++calls;
        return 1;
    }
};

// The small spare views and the what's-new guide.
class TestSpareViews : public QObject
{
    Q_OBJECT

    PhoneUnderTest m_phone;

    // Counts pixels whose red, green and blue each lie within 40 of the given colour, so
    // anti-aliased edges still count. For example, (230, 20, 30) against (255, 0, 0) differs by
    // 25, 20 and 30 and is counted. Every pixel is visited, so the cost grows with the image area.
    static int colouredPixels(const QImage &image, const QColor &colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                                 && qAbs(c.blue() - colour.blue()) < 40
                             ? 1
                             : 0;
            }
        return count;
    }

private slots:
    void initTestCase()
    {
        // Qt's test mode points standard paths at test locations, so the cases do not write into
        // the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        UiScreens::registerScreens();
        m_phone.open();
    }
    void cleanupTestCase() { m_phone.close(); }

    // ---- placeholder text view ----

    void placeholderFollowsTheText()
    {
        QWidget host;
        host.resize(300, 200);
        // The view is parented to host and is destroyed along with it.
        auto *view = new VLMPlacehodelerTextView(&host);
        view->setGeometry(0, 0, 300, 120);
        host.show();
        // Waits until the window is on screen before any grab of the viewport.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(view->placeholderColor(), QColor(Qt::lightGray));
        view->setPlaceholderColor(QColor(255, 0, 0));
        view->setPlaceholder(QStringLiteral("请输入投诉内容 ██████"));
        QVERIFY(view->drawsPlaceholder());
        // The placeholder is inset 5 points on each side and 8 points from the top: 300 − 2 × 5 =
        // 290 wide, with the full 120 height.
        QCOMPARE(view->placeholderRect(), QRect(5, 8, 290, 120));
        // More than 50 red pixels means the placeholder text was drawn in the colour set at 314.
        QVERIFY(colouredPixels(view->viewport()->grab().toImage(), QColor(255, 0, 0)) > 50);

        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("a"));
        QVERIFY(!view->drawsPlaceholder());
        // One typed character makes the red vanish entirely; the backspace at 324 empties the text
        // and brings the placeholder back.
        QCOMPARE(colouredPixels(view->viewport()->grab().toImage(), QColor(255, 0, 0)), 0);
        QTest::keyClick(view, Qt::Key_Backspace);
        QVERIFY(view->drawsPlaceholder());
        QVERIFY(colouredPixels(view->viewport()->grab().toImage(), QColor(255, 0, 0)) > 50);

        view->setText(QStringLiteral("已有内容"));
        QVERIFY(!view->drawsPlaceholder());
        QCOMPARE(view->text(), QStringLiteral("已有内容"));
    }

    // Any such view's change redraws every one of them.
    void otherViewsRedrawToo()
    {
        VLMPlacehodelerTextView a, b;
        const int before = b.redrawRequests();
        a.setPlainText(QStringLiteral("x"));
        // a and b are separate objects, so a rise in b's redraw count shows that a change to one
        // view reaches the others.
        QVERIFY(b.redrawRequests() > before);
        QVERIFY(b.drawsPlaceholder() == false); // no placeholder set: nothing to draw
        {
            // Destroyed at the closing brace, before a changes again at 344; that call must run
            // without reaching it.
            VLMPlacehodelerTextView gone;
        }
        a.setPlainText(QStringLiteral("y")); // a released view is not told
    }

    // ---- announcement cell, sign view, share menu ----

    void anounceCellPanels()
    {
        VLMHLAnounceCell cell;
        // rowHeight is 121.0, as checked at 355, truncated to int for resize.
        cell.resize(375, int(VLMHLAnounceCell::rowHeight()));
        cell.show();
        QCOMPARE(VLMHLAnounceCell::reuseableIdentifier(), QStringLiteral("VLMHLAnounceCell"));
        QCOMPARE(VLMHLAnounceCell::rowHeight(), 121.0);
        // The three panels are stacked 44 points apart.
        QCOMPARE(cell.view1()->y(), 0);
        QCOMPARE(cell.view2()->y(), 44);
        QCOMPARE(cell.view3()->y(), 88);
        cell.setPanelTexts({"一", "二", "三"});
        QCOMPARE(cell.panelLabel(2)->text(), QStringLiteral("三"));
        // Each panel has its own tap.
        for (QWidget *panel : {cell.view1(), cell.view2(), cell.view3()}) {
            // The point (10, 10) lies inside each panel, and each click must record that panel as
            // the last one tapped.
            QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, 10));
            QCOMPARE(cell.lastTappedPanel(), panel);
        }
        // Its scroll view can go two panels down.
        cell.scrollView()->verticalScrollBar()->setValue(88);
        // A scroll bar clamps setValue to its range, so reading back 88 shows the range reaches at
        // least two panels down.
        QCOMPARE(cell.scrollView()->verticalScrollBar()->value(), 88);
    }

    void signViewAndShareMenu()
    {
        // The test takes ownership of the created view, and unique_ptr deletes it.
        std::unique_ptr<VLMQRCodeView> sign(VLMQRCodeView::createSignView());
        QVERIFY(sign);
        QVERIFY(!sign->logoView()->pixmap().isNull());
        VLMAShareMenuView menu;
        // A freshly built share menu has no child objects.
        QVERIFY(menu.children().isEmpty());
    }

    // ---- save and query ----

    void saveAndQuery_data()
    {
        QTest::addColumn<bool>("takesPart");
        QTest::addColumn<bool>("answer");
        QTest::newRow("saves") << true << true;
        QTest::newRow("fails to save") << true << false;
        QTest::newRow("does not take part") << false << false;
    }
    void saveAndQuery()
    {
        QFETCH(bool, takesPart);
        QFETCH(bool, answer);
        if (takesPart) {
            Saveable object;
            object.answer = answer;
            // save's own result passes through the API, and each of the three API calls invokes
            // its method once, giving the 3 at 400.
            QCOMPARE(QXLocalizationApi::saveObjec(&object), answer);
            QCOMPARE(QXLocalizationApi::querryObjec(&object), QVariant(QStringLiteral("one")));
            QCOMPARE(QXLocalizationApi::querryAll(&object), QVariant(QVariantList{1, 2}));
            QCOMPARE(object.calls, 3);
        } else {
            NotSaveable object;
            // NotSaveable's save returns int, so the API answers false and invalid variants
            // without calling anything, leaving calls at 0; a null object also gives false.
            QVERIFY(!QXLocalizationApi::saveObjec(&object));
            QVERIFY(!QXLocalizationApi::querryObjec(&object).isValid());
            QVERIFY(!QXLocalizationApi::querryAll(&object).isValid());
            QCOMPARE(object.calls, 0);
            QVERIFY(!QXLocalizationApi::saveObjec(nullptr));
        }
    }

    // ---- the what's-new guide ----

    void guidePages_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("startButton");
        QTest::newRow("first") << 0 << "imagecell1" << false;
        QTest::newRow("second") << 1 << "imagecell1" << false;
        QTest::newRow("third") << 2 << "imagecell1" << false;
        // Only the last page uses "imagecell2" and holds the start button.
        QTest::newRow("last") << 3 << "imagecell2" << true;
    }
    void guidePages()
    {
        QFETCH(int, row);
        QFETCH(QString, identifier);
        QFETCH(bool, startButton);
        auto *guide = new VLMNewVersionViewController;
        m_phone.window()->setRootViewController(guide);
        // Lets queued events run before the guide is inspected.
        QCoreApplication::processEvents();
        QCOMPARE(guide->numberOfItems(), 4);
        VLMHImageCell *cell = guide->cellForItem(row);
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), identifier);
        QVERIFY(!cell->imageView()->pixmap().isNull());
        QCOMPARE(cell->imageView()->size(), QSize(375, 667));
        QCOMPARE(guide->startButton()->parentWidget() == cell->imageView(), startButton);
        // Only the last page's image view, the one holding the start button, accepts mouse events.
        QCOMPARE(cell->imageView()->testAttribute(Qt::WA_TransparentForMouseEvents), !startButton);
        if (startButton) {
            QCOMPARE(guide->startButton()->text(), QStringLiteral("开始体验"));
            // Centred horizontally, 375 / 2 − 50 = 137, and 80 + 20 above the bottom, 667 − 100 =
            // 567, at 100 × 40.
            QCOMPARE(guide->startButton()->geometry(), QRect(375 / 2 - 50, 667 - 80 - 20, 100, 40));
        }
        QCOMPARE(guide->pageControl()->numberOfPages(), 4);
        // The current dot is tinted with the theme colour.
        QCOMPARE(guide->pageControl()->currentPageIndicatorTintColor(), Theme::theme());
    }

    // The dots follow once a swipe has passed the middle of a page.
    void indicatorFollowsTheOffset_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<int>("page");
        QTest::newRow("start") << 0.0 << 0;
        QTest::newRow("before the middle") << 187.0 << 0;
        QTest::newRow("at the middle") << 187.5 << 1;
        QTest::newRow("second page") << 375.0 << 1;
        // The page is the offset divided by 375, rounded to the nearest page and capped at 3: 187
        // / 375 ≈ 0.499 gives 0, 187.5 gives 1, 600 gives 1.6 and so 2, and 5000 gives 3.
        QTest::newRow("past the second middle") << 600.0 << 2;
        QTest::newRow("last") << 1125.0 << 3;
        QTest::newRow("beyond the end") << 5000.0 << 3;
    }
    void indicatorFollowsTheOffset()
    {
        QFETCH(qreal, offset);
        QFETCH(int, page);
        auto *guide = new VLMNewVersionViewController;
        m_phone.window()->setRootViewController(guide);
        QCoreApplication::processEvents();
        guide->setContentOffset(offset);
        QCOMPARE(guide->pageControl()->currentPage(), page);
    }

    void swipeThroughAndStart()
    {
        auto *guide = new VLMNewVersionViewController;
        m_phone.window()->setRootViewController(guide);
        QCoreApplication::processEvents();
        QWidget *strip = guide->collectionView();
        for (int page = 1; page < 4; ++page) {
            // A press at x 300 and a move to 200 drags 100 points, under half of 375, so the dot
            // stays; the move to 100 drags 200 points, past the middle, so the dot advances.
            QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(300, 300));
            QTest::mouseMove(strip, QPoint(200, 300));
            QCOMPARE(guide->pageControl()->currentPage(), page - 1);
            QTest::mouseMove(strip, QPoint(100, 300)); // past the middle: the next dot already
            QCOMPARE(guide->pageControl()->currentPage(), page);
            QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(100, 300));
            // Release settles the strip on a whole page, 375 × page.
            QCOMPARE(guide->contentOffset(), 375.0 * page);
        }
        // A short swipe back springs back.
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(100, 300));
        QTest::mouseMove(strip, QPoint(150, 300));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(150, 300));
        // The 50-point drag back stays short of the middle, so the offset returns to the last
        // page, 3 × 375.
        QCOMPARE(guide->contentOffset(), 1125.0);

        QVERIFY(guide->startButton()->isVisible());
        QTest::mouseClick(guide->startButton(), Qt::LeftButton);
        // Completes the presentation started by the tap, so that presentedViewController is set
        // when it is read.
        ViewController::finishRunningTransitions();
        // Tapping start must present a navigation controller that already has a top view
        // controller.
        auto *nav = qobject_cast<QXNavigationController *>(guide->presentedViewController());
        QVERIFY(nav);
        QVERIFY(nav->topViewController());
    }
};

QTEST_MAIN(TestSpareViews)
#include "tst_spareviews.moc"
