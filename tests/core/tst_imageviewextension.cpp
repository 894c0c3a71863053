/*
 * Checks the image view helpers and the button helpers against real widgets. The corner-radius
 * test reads the rounded image back from the view. The URL tests load a local file through the
 * shared ImageLoader: they first wait for the asynchronous callback, then show that a second
 * request is answered from the cached rounded copy with no new request. The button test drives
 * clicks and the selected state.
 */
#include "ImageLoader.h"
#include "ImageView.h"
#include "ButtonExtension.h"
#include "ImageViewExtension.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class TestImageViewExtension : public QObject
{
    Q_OBJECT
private slots:
    // Test mode points every QStandardPaths location at a test directory, so anything written
    // through those locations stays out of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cornerRadiusRoundsTheShownImage()
    {
        QImage white(40, 40, QImage::Format_RGB32);
        white.fill(Qt::white);
        ImageView view(white);
        view.resize(40, 40);
        ImageViewExtension::qx_setCornerRadius(&view, 20);
        const QImage round = view.image();
        // The size is compared in device-independent pixels and the centre is sampled from the
        // pixel size, so these checks hold at any device pixel ratio.
        QCOMPARE(round.deviceIndependentSize().toSize(), QSize(40, 40));
        QCOMPARE(round.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(round.pixelColor(round.width() / 2, round.height() / 2), QColor(Qt::white));
    }

    void networkImageIsRoundedOnceAndCached()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("avatar.png");
        QImage red(60, 60, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(path));
        const QUrl url = QUrl::fromLocalFile(path);

        ImageView view;
        view.resize(30, 30);
        QImage got;
        int calls = 0;
        // The completion runs later from the event loop, so the test waits for it with
        // QTRY_COMPARE rather than checking at once.
        ImageViewExtension::qx_setImageWithUrl(&view, url, 15, [&](const QImage &image) {
            got = image;
            ++calls;
        });
        QTRY_COMPARE(calls, 1);
        QVERIFY(!got.isNull());
        // The result is sized to the view, not to the 60x60 file.
        QCOMPARE(got.deviceIndependentSize().toSize(), QSize(30, 30)); // the view's size
        QCOMPARE(got.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(view.image(), got);

        // The stored rounded copy comes back at once, also from the loader's
        // disk cache alone; the original was never written there.
        ImageLoader::shared()->clearMemory();
        const int downloads = ImageLoader::shared()->networkRequestCount();
        ImageView other;
        other.resize(80, 80);
        QImage again;
        // The other view is larger and asks for a different radius, yet the result must match the
        // first copy in size, and it is checked without waiting, so the cached copy must arrive
        // before the call returns.
        ImageViewExtension::qx_setImageWithUrl(&other, url, 4, [&](const QImage &image) { again = image; });
        QVERIFY(!again.isNull());
        QCOMPARE(again.size(), got.size());
        QCOMPARE(again.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(ImageLoader::shared()->networkRequestCount(), downloads);
    }

    void missingImageCompletesWithNothing()
    {
        ImageView view;
        view.resize(30, 30);
        int calls = 0;
        // The result starts as a non-null image, so a null value afterwards proves that the
        // callback wrote it.
        QImage got(1, 1, QImage::Format_RGB32);
        ImageViewExtension::qx_setImageWithUrl(&view, QUrl::fromLocalFile("/nonexistent/a.png"), 5,
                                                 [&](const QImage &image) {
                                                     got = image;
                                                     ++calls;
                                                 });
        QTRY_COMPARE(calls, 1);
        QVERIFY(got.isNull());
        QVERIFY(view.image().isNull());
    }

    void buttons()
    {
        // The button has no parent, so the unique_ptr owns it and deletes it.
        std::unique_ptr<QPushButton> button(ButtonExtension::buttonWithTitle("签到", "已签到"));
        button->resize(80, 30);
        QCOMPARE(button->text(), QStringLiteral("签到"));
        QVERIFY(!ButtonExtension::isSelected(button.get()));
        // A tap runs the action and leaves the selected state alone.
        int taps = 0;
        QObject::connect(button.get(), &QPushButton::clicked, [&] { ++taps; });
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCOMPARE(taps, 1);
        QVERIFY(!ButtonExtension::isSelected(button.get()));
        QCOMPARE(button->text(), QStringLiteral("签到"));
        // Selecting switches the button to the second title, and a later click leaves it selected.
        ButtonExtension::setSelected(button.get(), true);
        QCOMPARE(button->text(), QStringLiteral("已签到"));
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QVERIFY(ButtonExtension::isSelected(button.get()));
        QCOMPARE(button->text(), QStringLiteral("已签到"));

        std::unique_ptr<QPushButton> pictured(ButtonExtension::buttonWithImageNamed("a", "b"));
        pictured->resize(80, 30);
        QTest::mouseClick(pictured.get(), Qt::LeftButton);
        QVERIFY(!ButtonExtension::isSelected(pictured.get()));
        // A button made from image names is not checkable, so a click cannot select it.
        QVERIFY(!pictured->isCheckable());

        QToolButton tool;
        tool.setText("首页");
        ButtonExtension::centerImageAndTitle(&tool);
        QCOMPARE(tool.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
};

QTEST_MAIN(TestImageViewExtension)
#include "tst_imageviewextension.moc"
