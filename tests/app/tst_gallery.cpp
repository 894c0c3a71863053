/*
 * Renders each screen registered in the gallery inside a phone-sized window and checks the picture
 * it produces. initTestCase registers the screens and prepares the output folder. render_data
 * turns each entry into a data row that carries the entry's index. render builds that entry's root
 * controller, lets any transitions finish, grabs the window, and checks the grab's logical size
 * and that it shows more than one colour. Alert and HUD state is reset around every entry so
 * nothing left by one screen appears in the next one's picture.
 */
#include "AppScreens.h"
#include "Gallery.h"

#include "AlertController.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "ScreenRegistry.h"
#include "ViewController.h"
#include "VLMXWebViewController.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>
#include <QtTest>

// Renders every gallery screen. With QX_GALLERY_DIR set, the pictures are
// written there as PNG files; either way each must show something.
class TestGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void render_data();
    void render();
};

void TestGallery::initTestCase()
{
    // Test mode points the standard locations at test folders, so settings written by screens do
    // not mix with a real user's data.
    QStandardPaths::setTestModeEnabled(true);
    ViewController::setAnimationsEnabled(false);
    AppScreens::registerAll();
    // An empty gallery would give render no rows, and the suite would pass without checking
    // anything.
    QVERIFY(!Gallery::screens().isEmpty());
    const QString dir = qEnvironmentVariable("QX_GALLERY_DIR");
    if (!dir.isEmpty())
        QVERIFY(QDir().mkpath(dir));
}

void TestGallery::render_data()
{
    QTest::addColumn<int>("index");
    QStringList seen;
    for (int i = 0; i < Gallery::screens().size(); ++i) {
        const QString name = Gallery::screens().at(i).name;
        // Names become both the data-row names and the PNG file names, so a duplicate would make
        // rows ambiguous and one picture would overwrite the other.
        QVERIFY2(!seen.contains(name), qPrintable(QStringLiteral("two gallery screens named ") + name));
        seen << name;
        QTest::newRow(qPrintable(name)) << i;
    }
}

void TestGallery::render()
{
    QFETCH(int, index);
    const GalleryScreen &entry = Gallery::screens().at(index);
    // Every entry starts without the alerts, the popups and their style of the
    // one before (a popup waiting behind an alert comes up once it is closed).
    while (AlertController *alert = AlertController::current())
        alert->dismiss();
    ProgressHUD::dismiss();
    // Resets the HUD style too, because an entry may have changed the default and that style would
    // otherwise carry into the next picture.
    ProgressHUD::setDefaultStyle(HUDStyle::Light);

    PhoneWindow window;
    window.setGeometry(PhoneWindow::mainScreenBounds());
    window.setRootViewController(entry.make());
    window.makeKeyAndVisible();
    // Lets the window lay out and show before afterShown works on the root controller.
    QCoreApplication::processEvents();
    if (entry.afterShown)
        entry.afterShown(window.rootViewController());
    // Runs after afterShown, so any transition that hook starts has ended before the grab.
    ViewController::finishRunningTransitions();
    QCoreApplication::processEvents();

    const QImage picture = window.grab().toImage();
    QVERIFY(!picture.isNull());
    // Compares logical sizes: a grab at pixel ratio 2 of a window 100 points wide is 200 pixels
    // wide, and dividing by the ratio brings it back to 100.
    QCOMPARE(picture.size() / picture.devicePixelRatio(), PhoneWindow::mainScreenBounds().size());
    // Something is drawn: more than one colour.
    const QRgb first = picture.pixel(0, 0);
    bool varied = false;
    // Samples every third pixel in both directions against the top-left one, and stops at the
    // first pixel that differs.
    for (int y = 0; y < picture.height() && !varied; y += 3) {
        for (int x = 0; x < picture.width() && !varied; x += 3)
            varied = picture.pixel(x, y) != first;
    }
    QVERIFY2(varied, "the screen rendered as one flat colour");

    while (AlertController *alert = AlertController::current())
        alert->dismiss();

    const QString dir = qEnvironmentVariable("QX_GALLERY_DIR");
    if (!dir.isEmpty())
        QVERIFY(picture.save(QDir(dir).filePath(entry.name + QStringLiteral(".png"))));
}

QX_TEST_SUITE_MAIN(TestGallery)
{
    // Runs before the QApplication is constructed, since this per-process preparation has to come
    // before the application exists.
    VLMXWebViewController::prepareProcess();
    QApplication app(argc, argv);
    TestGallery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gallery.moc"
