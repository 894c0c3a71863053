/*
 * Checks the image helpers: the scale-and-crop geometry and the images and JPEG bytes built from
 * it, orientation fixing and upright loading, the colour and rounded images, and the view frame
 * setters. Two local generators feed the checks. Striped pictures have three colour bands that
 * show which part of a crop survives, and seeded noise gives content that JPEG cannot shrink much.
 * The re-encoding test passes in its own encoder, so the byte size at each quality is chosen by
 * the test. A second test runs the real JPEG encoder, with a limit worked out from that encoder's
 * own output.
 */
#include "ImageExtension.h"
#include "ViewExtension.h"

#include <QBuffer>
#include <QtTest>
#include <QWidget>

// A picture whose left, middle and right thirds (or top/middle/bottom) are
// told apart by colour, so the kept part of a crop can be seen.
static QImage striped(QSize size, Qt::Orientation across)
{
    QImage image(size, QImage::Format_RGB32);
    const QColor colors[3] = {Qt::red, Qt::green, Qt::blue};
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Integer division maps each coordinate to band 0, 1 or 2; for a width of 900, x = 299
            // gives 0, x = 300 gives 1 and x = 600 gives 2, and x never reaches the width, so the
            // band never reaches 3.
            const int band = across == Qt::Horizontal ? x * 3 / size.width() : y * 3 / size.height();
            image.setPixelColor(x, y, colors[band]);
        }
    return image;
}

// Incompressible content, so the JPEG size grows with quality.
static QImage noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed makes the noise picture the same on every run.
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so the overflow
            // is well defined.
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits of the state become the RGB value, and 0xff000000 sets the alpha to
            // fully opaque.
            image.setPixel(x, y, 0xff000000u | (seed >> 8));
        }
    return image;
}

class TestImageExtension : public QObject
{
    Q_OBJECT
private slots:
    // Each expected rect is the source scaled by the larger of the two target/source ratios and
    // centred on the target; for 1000x500 into 250x250 the ratios are 0.25 and 0.5, so the drawing
    // is 500x250 shifted by (250 - 500) / 2 = -125.
    void scaleAndCropGeometry_data()
    {
        QTest::addColumn<QSizeF>("source");
        QTest::addColumn<QSizeF>("target");
        QTest::addColumn<QRectF>("drawn");
        QTest::newRow("wide photo, square avatar")
            << QSizeF(1000, 500) << QSizeF(250, 250) << QRectF(-125, 0, 500, 250);
        QTest::newRow("tall photo, square avatar")
            << QSizeF(500, 1000) << QSizeF(250, 250) << QRectF(0, -125, 250, 500);
        QTest::newRow("same size") << QSizeF(250, 250) << QSizeF(250, 250) << QRectF(0, 0, 250, 250);
        QTest::newRow("same ratio, upscaled") << QSizeF(100, 50) << QSizeF(400, 200) << QRectF(0, 0, 400, 200);
        QTest::newRow("proof at screen width") << QSizeF(640, 960) << QSizeF(320, 480) << QRectF(0, 0, 320, 480);
        // 10x20 into 100x100 uses the factor 10, giving 100x200 at y = (100 - 200) / 2 = -50, so
        // scaling up and cropping happen together.
        QTest::newRow("small, upscaled and cropped") << QSizeF(10, 20) << QSizeF(100, 100) << QRectF(0, -50, 100, 200);
    }
    void scaleAndCropGeometry()
    {
        QFETCH(QSizeF, source);
        QFETCH(QSizeF, target);
        QFETCH(QRectF, drawn);
        const QRectF rect = ImageExtension::scaledAndCroppedRect(source, target);
        // One is added to the coordinates because qFuzzyCompare cannot compare a value with zero,
        // and most expected offsets are zero; widths and heights are never zero in these rows.
        QVERIFY2(qFuzzyCompare(rect.x() + 1, drawn.x() + 1) && qFuzzyCompare(rect.y() + 1, drawn.y() + 1)
                     && qFuzzyCompare(rect.width(), drawn.width()) && qFuzzyCompare(rect.height(), drawn.height()),
                 qPrintable(QStringLiteral("drawn at %1,%2 %3x%4")
                                .arg(rect.x())
                                .arg(rect.y())
                                .arg(rect.width())
                                .arg(rect.height())));

        // The same geometry must yield a picture of exactly the target size at a device pixel
        // ratio of 1, whatever the source size.
        const QImage out =
            ImageExtension::imageByScalingAndCroppingForSize(QImage(source.toSize(), QImage::Format_RGB32), target);
        QCOMPARE(out.size(), target.toSize());
        QCOMPARE(out.devicePixelRatio(), 1.0);
    }

    void cropKeepsTheCentre_data()
    {
        QTest::addColumn<int>("across");
        QTest::newRow("wide: sides cut") << int(Qt::Horizontal);
        QTest::newRow("tall: top and bottom cut") << int(Qt::Vertical);
    }
    void cropKeepsTheCentre()
    {
        QFETCH(int, across);
        const auto orientation = Qt::Orientation(across);
        // A 900x300 source scaled into 100x100 becomes 300x100 drawn at x = -100, so only source
        // columns 300 to 599, the green band, land inside the output.
        const QSize source = orientation == Qt::Horizontal ? QSize(900, 300) : QSize(300, 900);
        const QImage out =
            ImageExtension::imageByScalingAndCroppingForSize(striped(source, orientation), QSizeF(100, 100));
        QCOMPARE(out.size(), QSize(100, 100));
        // Only the middle band survives: every corner and the centre are green.
        for (QPoint p : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 98), QPoint(98, 98), QPoint(50, 50)})
            QCOMPARE(out.pixelColor(p).rgb(), QColor(Qt::green).rgb());
    }

    void nothingToDrawGivesNothing()
    {
        // A null source gives a null image, and so does a zero-width target.
        QVERIFY(ImageExtension::imageByScalingAndCroppingForSize(QImage(), QSizeF(250, 250)).isNull());
        QVERIFY(ImageExtension::imageByScalingAndCroppingForSize(noise({10, 10}), QSizeF(0, 250)).isNull());
        // The overload with a KiB limit returns encoded bytes, which are empty when there is no
        // picture.
        QVERIFY(ImageExtension::imageByScalingAndCroppingForSize(QImage(), QSizeF(250, 250), 100).isEmpty());
    }

    // The re-encoding rule, with an encoder whose sizes the test chooses.
    void reencodesOnlyWhenOverTheLimit_data()
    {
        QTest::addColumn<int>("fullQualityBytes");
        QTest::addColumn<int>("halfQualityBytes");
        QTest::addColumn<QList<qreal>>("qualitiesUsed");
        QTest::addColumn<int>("resultBytes");
        // The limit is 100 KiB, compared in whole KiB rounded down: 103423 / 1024 is 100, which is
        // not over the limit, while 103424 / 1024 is 101, which is.
        QTest::newRow("100 KiB rounded down stays") << 103423 << 50000 << QList<qreal>{1.0} << 103423;
        QTest::newRow("one byte more is re-encoded") << 103424 << 50000 << QList<qreal>{1.0, 0.5} << 50000;
        // Only one retry, at quality 0.5, is made, and its result is returned even when it is
        // still above the limit.
        QTest::newRow("half quality kept though still over") << 400000 << 200000 << QList<qreal>{1.0, 0.5} << 200000;
        QTest::newRow("small stays") << 10 << 5 << QList<qreal>{1.0} << 10;
    }
    void reencodesOnlyWhenOverTheLimit()
    {
        QFETCH(int, fullQualityBytes);
        QFETCH(int, halfQualityBytes);
        QFETCH(QList<qreal>, qualitiesUsed);
        QFETCH(int, resultBytes);
        QList<qreal> used;
        QList<QSize> sizes;
        // The test encoder records each quality and image size it is given and returns bytes of
        // the length chosen for that quality.
        auto encoder = [&](const QImage &image, qreal quality) {
            used << quality;
            sizes << image.size();
            return QByteArray(quality == 1.0 ? fullQualityBytes : halfQualityBytes, 'j');
        };
        const QByteArray data =
            ImageExtension::imageByScalingAndCroppingForSize(noise({1000, 500}), QSizeF(250, 250), 100, encoder);
        QCOMPARE(used, qualitiesUsed);
        QCOMPARE(data.size(), resultBytes);
        for (const QSize &s : sizes)
            QCOMPARE(s, QSize(250, 250)); // both encodings are of the scaled image
    }

    // The real encoder: the limit is set around the actual quality-1.0 size.
    void realEncoderMatchesJpegAtTheChosenQuality()
    {
        const QImage photo = noise({600, 400});
        const QImage scaled = ImageExtension::imageByScalingAndCroppingForSize(photo, QSizeF(200, 200));
        // Encoding the already scaled image directly gives the bytes that the limited call should
        // reproduce at each quality.
        const QByteArray full = ImageExtension::jpegData(scaled, 1.0);
        const QByteArray half = ImageExtension::jpegData(scaled, 0.5);
        QVERIFY(!full.isEmpty());
        QVERIFY(half.size() < full.size());
        // Rounding down makes full.size() / 1024 equal kib, so a limit of kib is not exceeded at
        // quality 1.0, while a limit of kib - 1 is.
        const uint kib = uint(full.size() / 1024);
        // Guards the kib - 1 below, which would wrap to a huge unsigned limit if kib were zero.
        QVERIFY(kib > 0);

        QCOMPARE(ImageExtension::imageByScalingAndCroppingForSize(photo, QSizeF(200, 200), kib), full);
        QCOMPARE(ImageExtension::imageByScalingAndCroppingForSize(photo, QSizeF(200, 200), kib - 1), half);

        QImage decoded;
        // The half-quality bytes must still decode as a JPEG of the scaled size.
        QVERIFY(decoded.loadFromData(half, "JPEG"));
        QCOMPARE(decoded.size(), QSize(200, 200));
    }

    void fixOrientation()
    {
        const QImage up = striped({30, 10}, Qt::Horizontal);
        const QImage same = ImageExtension::fixOrientation(up, QImageIOHandler::TransformationNone);
        // Equal cache keys show that TransformationNone hands back the same image data rather than
        // a new image.
        QCOMPARE(same.cacheKey(), up.cacheKey());

        const QImage turned = ImageExtension::fixOrientation(up, QImageIOHandler::TransformationRotate90);
        QCOMPARE(turned.size(), QSize(10, 30));
        // A clockwise quarter turn puts the left (red) band at the top.
        QCOMPARE(turned.pixelColor(5, 1).rgb(), QColor(Qt::red).rgb());
        // A half turn moves the right (blue) band to the left edge, and a mirror does the same, so
        // both checks sample the left side.
        const QImage halfTurn = ImageExtension::fixOrientation(up, QImageIOHandler::TransformationRotate180);
        QCOMPARE(halfTurn.pixelColor(1, 5).rgb(), QColor(Qt::blue).rgb());
        const QImage mirrored = ImageExtension::fixOrientation(up, QImageIOHandler::TransformationMirror);
        QCOMPARE(mirrored.pixelColor(1, 5).rgb(), QColor(Qt::blue).rgb());
    }

    // A photo whose file says "turn me" (EXIF orientation 6) is loaded upright.
    void picturesLoadUpright()
    {
        // The check below confirms that the encoded bytes begin with the two-byte start marker,
        // and the segment is inserted right after it.
        QByteArray jpeg = ImageExtension::jpegData(striped({30, 10}, Qt::Horizontal), 1.0);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        // The explicit length keeps the embedded zero bytes, which would otherwise end the literal
        // early.
        const QByteArray exif = QByteArray("\xFF\xE1\x00\x22"
                                           "Exif\0\0"
                                           "MM\x00\x2A\x00\x00\x00\x08"
                                           "\x00\x01"
                                           "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                                           "\x00\x00\x00\x00",
                                           4 + 6 + 8 + 2 + 12 + 4);
        jpeg.insert(2, exif);

        QImage plain;
        // Plain QImage loading keeps the stored size, which shows that the turn comes from
        // imageWithData rather than from the decoder alone.
        QVERIFY(plain.loadFromData(jpeg));
        QCOMPARE(plain.size(), QSize(30, 10)); // as stored
        const QImage loaded = ImageExtension::imageWithData(jpeg);
        QCOMPARE(loaded.size(), QSize(10, 30));

        QTemporaryDir dir;
        QFile file(dir.filePath("photo.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        file.close();
        // Loading from a file path applies the same orientation.
        QCOMPARE(ImageExtension::imageWithContentsOfFile(file.fileName()).size(), QSize(10, 30));

        // Data that is not an image and a missing file both give a null image.
        QVERIFY(ImageExtension::imageWithData("not a picture").isNull());
        QVERIFY(ImageExtension::imageWithContentsOfFile("/nonexistent/photo.jpg").isNull());
    }

    void colourAndRoundedImages()
    {
        // The colour image is a single pixel of exactly the given colour.
        const QImage dot = ImageExtension::imageWithColor(QColor(10, 20, 30));
        QCOMPARE(dot.size(), QSize(1, 1));
        QCOMPARE(dot.pixelColor(0, 0), QColor(10, 20, 30));

        QImage white(40, 40, QImage::Format_RGB32);
        white.fill(Qt::white);
        // The arguments are the image, the output size, corner radius 20, border width 2, the
        // border colour and a scale of 1; a radius of 20 on a 40x40 output makes the whole outline
        // a circle.
        const QImage round = ImageExtension::circleImageWithsize(white, QSizeF(40, 40), 20, 2, Qt::black, 1.0);
        QCOMPARE(round.size(), QSize(40, 40));
        QCOMPARE(round.pixelColor(0, 0).alpha(), 0);                      // outside the corner
        QCOMPARE(round.pixelColor(20, 20), QColor(Qt::white));            // the image
        QCOMPARE(round.pixelColor(20, 0).rgb(), QColor(Qt::black).rgb()); // the border
        // With no radius and no border the picture stays a plain square, and the scale of 2
        // doubles the pixel size to 80x80, so even the corner pixel stays white.
        const QImage noBorder = ImageExtension::circleImageWithsize(white, QSizeF(40, 40), 0, 0, {}, 2.0);
        QCOMPARE(noBorder.size(), QSize(80, 80));
        QCOMPARE(noBorder.pixelColor(0, 0), QColor(Qt::white));
    }

    void frameParts()
    {
        QWidget view;
        view.setGeometry(1, 2, 30, 40);
        // Each setter changes one part of the geometry and keeps the other three.
        ViewExtension::setX(&view, 5);
        QCOMPARE(view.geometry(), QRect(5, 2, 30, 40));
        ViewExtension::setY(&view, 6);
        ViewExtension::setWidth(&view, 70);
        QCOMPARE(view.geometry(), QRect(5, 6, 70, 40));
        ViewExtension::setHeight(&view, 80);
        QCOMPARE(ViewExtension::size(&view), QSize(70, 80));
        ViewExtension::setOrigion(&view, {9, 9});
        ViewExtension::setSize(&view, {11, 12});
        QCOMPARE(view.geometry(), QRect(9, 9, 11, 12));
        QCOMPARE(ViewExtension::origion(&view), QPoint(9, 9));
        // After the last setters the frame is 9, 9, 11, 12, which sums to 41.
        QCOMPARE(ViewExtension::x(&view) + ViewExtension::y(&view) + ViewExtension::width(&view)
                     + ViewExtension::height(&view),
                 41);
    }
};

QTEST_MAIN(TestImageExtension)
#include "tst_imageextension.moc"
