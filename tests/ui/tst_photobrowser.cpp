// The photo browser over a phone window, driven with mouse and wheel events:
// the opening flight and its waiting state, paging, zoom, closing, and the
// window's size.

#include "Clock.h"
#include "ImageServer.h"
#include "ImageView.h"
#include "PhoneWindow.h"
#include "QXPhotoBrowser.h"
#include "QXPhotoBrowserCell.h"
#include "QXWebImageDownloader.h"
#include "ViewController.h"

#include <QtTest>

namespace {
QImage filled(const QColor &color, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

void send(QWidget *widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A tap as a finger makes it; the single tap counts once the double-tap wait is over.
void tap(QWidget *widget, QPointF pos = {50, 50})
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos.toPoint());
}

void drag(QWidget *widget, QPointF from, QPointF to)
{
    send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i)
        send(widget, QEvent::MouseMove, from + (to - from) * i / 5.0, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void wheel(QWidget *widget, QPointF pos, int steps)
{
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}
} // namespace

class TestPhotoBrowser : public QObject
{
    Q_OBJECT

    ImageServer m_server;
    PhoneWindow *m_window = nullptr;
    ImageView *m_thumbnail = nullptr;
    int m_serial = 0;

    // An address no case has asked for yet.
    QString freshUrl(const QByteArray &route)
    {
        const QByteArray path = route + "?n=" + QByteArray::number(++m_serial);
        return m_server.url(path).toString();
    }

    static bool closed() { return QXPhotoBrowser::visibleBrowsers().isEmpty(); }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase()
    {
        ViewController::setAnimationsEnabled(false);
        m_server.route("/proof.jpg",
                       {"200 OK", ImageServer::imageBytes(Qt::blue, {300, 600}, "JPEG"), "image/jpeg", 0});
        m_server.route("/slow.jpg",
                       {"200 OK", ImageServer::imageBytes(Qt::blue, {300, 600}, "JPEG"), "image/jpeg", 400});
        m_window = new PhoneWindow;
        auto *root = new ViewController;
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        m_thumbnail = new ImageView(filled(Qt::red, {200, 100}), root);
        m_thumbnail->setGeometry(20, 300, 100, 80);
        m_thumbnail->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase() { delete m_window; }

    void init() { Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0))); }

    void cleanup()
    {
        for (QXPhotoBrowser *browser : QXPhotoBrowser::visibleBrowsers())
            delete browser;
        flushDeletes();
        Clock::reset();
        PhoneWindow::setMainScreenSize({375, 667});
        m_thumbnail->setImage(filled(Qt::red, {200, 100}));
    }

    // Where the photo stands at the end of the opening flight.
    void endTempFrame_data()
    {
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QRectF>("frame");
        QTest::newRow("wide") << QSize(200, 100) << QRectF(0, (667 - 187.5) / 2, 375, 187.5);
        QTest::newRow("tall") << QSize(100, 400) << QRectF((375 - 166.75) / 2, 0, 166.75, 667);
        QTest::newRow("no image") << QSize() << QRectF(0, 0, 375, 667);
    }
    void endTempFrame()
    {
        QFETCH(QSize, thumbnail);
        QFETCH(QRectF, frame);
        m_thumbnail->setImage(thumbnail.isValid() ? filled(Qt::red, thumbnail) : QImage());
        QXPhotoBrowser *browser =
            QXPhotoBrowser::showFromImageView(m_thumbnail, QList<QImage>{filled(Qt::green, {10, 10})}, 0);
        QVERIFY(browser);
        QCOMPARE(browser->endTempFrame(), frame);
        QCOMPARE(browser->geometry(), m_window->rect());
    }

    void outOfRangeOpensNothing_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("past the end") << 1;
        QTest::newRow("negative") << -1;
    }
    void outOfRangeOpensNothing()
    {
        QFETCH(int, index);
        QVERIFY(!QXPhotoBrowser::showFromImageView(m_thumbnail, QStringList{freshUrl("/proof.jpg")}, index));
        QVERIFY(!QXPhotoBrowser::showFromImageView(m_thumbnail, QList<QImage>{}, 0));
        QVERIFY(closed());
    }

    // The payment page's use: one address. A photo already cached shows its
    // page at the end of the flight; a tap closes, flying back to the thumbnail.
    void cachedPhotoOpensAndClosesOnTap()
    {
        const QString url = freshUrl("/proof.jpg");
        bool fetched = false;
        QXWebImageDownloader::sharedInstance()->downloadImageWithURL(
            QUrl(url), [&](const QImage &, const QString &, const QUrl &) { fetched = true; });
        QTRY_VERIFY_WITH_TIMEOUT(fetched, 5000);

        QImage seen;
        qint64 seenPage = -1;
        QXPhotoBrowser *browser = QXPhotoBrowser::showFromImageView(m_thumbnail, QStringList{url}, QImage(), 0,
                                                                    [&](const QImage &image, qint64 page) {
                                                                        seen = image;
                                                                        seenPage = page;
                                                                    });
        QVERIFY(browser->imageDidLoaded());
        QVERIFY(browser->animationCompleted());
        QVERIFY(browser->collectionView()->isVisible());
        QVERIFY(!browser->tmpImageView());
        QXPhotoBrowserCell *cell = browser->cellForItem(0);
        QVERIFY(cell);
        QCOMPARE(cell->imageView()->image().size(), QSize(300, 600));

        tap(cell);
        QVERIFY(!closed()); // a double tap is still possible
        Clock::advance(QXPhotoBrowserCell::kDoubleTapWaitMs);
        QVERIFY(closed());
        QCOMPARE(seenPage, 0);
        QCOMPARE(seen.size(), QSize(300, 600));
        flushDeletes();
        QVERIFY(!m_window->findChild<QXPhotoBrowser *>());
    }

    // A start photo still on its way: the enlarged thumbnail waits in front of
    // the hidden pages; the pages come with the photo, or with a failure.
    void waitingForTheStartPhoto_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("photo arrives") << QByteArray("/slow.jpg") << QSize(300, 600);
        QTest::newRow("download fails") << QByteArray("/missing.jpg") << QSize(0, 0); // black: no placeholder
    }
    void waitingForTheStartPhoto()
    {
        QFETCH(QByteArray, route);
        QFETCH(QSize, shown);
        QXPhotoBrowser *browser = QXPhotoBrowser::showFromImageView(m_thumbnail, QStringList{freshUrl(route)}, 0);
        QVERIFY(!browser->imageDidLoaded());
        QVERIFY(!browser->collectionView()->isVisible());
        QVERIFY(browser->tmpImageView());
        QCOMPARE(browser->tmpImageView()->geometry(), browser->endTempFrame().toAlignedRect());
        QTRY_VERIFY_WITH_TIMEOUT(browser->collectionView()->isVisible(), 5000);
        QVERIFY(!browser->tmpImageView());
        QCOMPARE(browser->cellForItem(0)->imageView()->image().size(), shown);
    }

    // A tap while the start photo is awaited closes the viewer.
    void tapWhileWaitingCloses()
    {
        QXPhotoBrowser *browser = QXPhotoBrowser::showFromImageView(m_thumbnail, QStringList{freshUrl("/slow.jpg")}, 0);
        QVERIFY(!browser->collectionView()->isVisible());
        tap(browser, {180, 330});
        QVERIFY(closed());
        flushDeletes();
        QVERIFY(!m_window->findChild<ImageView *>(QStringLiteral("tmpImageView")));
        QTest::qWait(600); // the download ends after the viewer: nothing happens
    }

    // Paging by dragging; closing on another page fades out without a flight.
    void pagingAndClosingElsewhere()
    {
        const QList<QImage> photos{filled(Qt::red, {10, 10}), filled(Qt::green, {10, 10}), filled(Qt::blue, {10, 10})};
        QXPhotoBrowser *browser = QXPhotoBrowser::showFromImageView(m_thumbnail, photos, 1);
        QCOMPARE(browser->currentPage(), 1);
        QCOMPARE(browser->cellForItem(1)->imageView()->image().pixelColor(0, 0), QColor(Qt::green));

        drag(browser->cellForItem(1), {300, 300}, {100, 300}); // more than half a page to the left
        QCOMPARE(browser->currentPage(), 2);
        QCOMPARE(browser->cellForItem(2)->geometry().x(), 0);
        drag(browser->cellForItem(2), {100, 300}, {200, 300}); // less than half: stays
        QCOMPARE(browser->currentPage(), 2);
        drag(browser->cellForItem(2), {100, 300}, {370, 300});
        QCOMPARE(browser->currentPage(), 1);
        drag(browser->cellForItem(1), {10, 300}, {370, 300});
        drag(browser->cellForItem(0), {10, 300}, {370, 300}); // nothing before the first
        QCOMPARE(browser->currentPage(), 0);

        tap(browser->cellForItem(0));
        Clock::advance(QXPhotoBrowserCell::kDoubleTapWaitMs);
        QVERIFY(closed());
        QVERIFY(!m_window->findChild<ImageView *>(QStringLiteral("closingImageView")));
    }

    // Double tap zooms in around the point and back; the wheel zooms between
    // 0.5 and 4, centred when smaller; a zoomed page comes back at 1.0 once
    // the paging has come to rest.
    void zoom()
    {
        const QList<QImage> photos{filled(Qt::red, {300, 600}), filled(Qt::green, {300, 600})};
        QXPhotoBrowser *browser = QXPhotoBrowser::showFromImageView(m_thumbnail, photos, 0);
        QXPhotoBrowserCell *cell = browser->cellForItem(0);
        QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(100, 200));
        QCOMPARE(cell->zoomScale(), QXPhotoBrowserCell::kMaximumZoomScale);
        QCOMPARE(browser->zoomingIndexPath(), 0);
        // The tapped point is centred as far as the edges allow.
        QCOMPARE(cell->contentOffset(), QPointF(100 * 4 - 375 / 2.0, 200 * 4 - 667 / 2.0));
        Clock::advance(QXPhotoBrowserCell::kDoubleTapWaitMs);
        QVERIFY(!closed()); // a double tap is no single tap
        QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(100, 200));
        QCOMPARE(cell->zoomScale(), 1.0);

        wheel(cell, {187, 333}, 20);
        QCOMPARE(cell->zoomScale(), QXPhotoBrowserCell::kMaximumZoomScale);
        wheel(cell, {187, 333}, -40);
        QCOMPARE(cell->zoomScale(), QXPhotoBrowserCell::kMinimumZoomScale);
        QCOMPARE(cell->contentFrame().center(), QRectF(cell->rect()).center());

        wheel(cell, {187, 333}, 4);
        QVERIFY(cell->zoomScale() > 1.0);
        // Zoomed: a drag pans the photo instead of paging.
        const QPointF before = cell->contentOffset();
        drag(cell, {200, 300}, {100, 300});
        QCOMPARE(browser->currentPage(), 0);
        QVERIFY(cell->contentOffset().x() > before.x());

        browser->scrollToPage(1);
        QCOMPARE(browser->zoomingIndexPath(), -1);
        browser->scrollToPage(0);
        QCOMPARE(browser->cellForItem(0)->zoomScale(), 1.0);
    }

    // Every viewer hears every zoom.
    void zoomHeardByEveryViewer()
    {
        QXPhotoBrowser *first =
            QXPhotoBrowser::showFromImageView(m_thumbnail, QList<QImage>{filled(Qt::red, {10, 10})}, 0);
        QXPhotoBrowser *second = QXPhotoBrowser::showFromImageView(
            m_thumbnail, QList<QImage>{filled(Qt::red, {10, 10}), filled(Qt::blue, {10, 10})}, 1);
        wheel(second->cellForItem(1), {100, 100}, 2);
        QCOMPARE(first->zoomingIndexPath(), 1);
        QCOMPARE(second->zoomingIndexPath(), 1);
    }

    // The viewer follows the window's size, on the page it shows.
    void followsTheWindow()
    {
        const QList<QImage> photos{filled(Qt::red, {10, 10}), filled(Qt::green, {10, 10})};
        QXPhotoBrowser *browser = QXPhotoBrowser::showFromImageView(m_thumbnail, photos, 1);
        PhoneWindow::setMainScreenSize({500, 400}); // the window takes the screen's size
        QTRY_COMPARE(browser->geometry(), QRect(0, 0, 500, 400));
        QCOMPARE(browser->cellForItem(1)->geometry(), QRect(0, 0, 500, 400));
        QCOMPARE(browser->currentPage(), 1);
    }
};

QTEST_MAIN(TestPhotoBrowser)
#include "tst_photobrowser.moc"
