// The upload store against pictures made to hurt: pixels that do not decode
// are refused, a decode stays within bounded time, and what is kept is the
// picture alone, read back with Qt's own image reader.

#include "ImageDecoder.h"
#include "UploadStore.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <jpeglib.h>
#include <sys/resource.h>

#include <vector>

namespace {
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QImage gradient(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// A JPEG up to and with its scan header: everything a decoder reads before the pixels.
QByteArray jpegHeaders(QByteArray jpeg, int side = 0)
{
    if (side > 0) {
        const qsizetype frame = jpeg.indexOf("\xFF\xC0");
        jpeg[frame + 5] = jpeg[frame + 7] = char(side >> 8);
        jpeg[frame + 6] = jpeg[frame + 8] = char(side & 0xFF);
    }
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    const int length = (uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]);
    return jpeg.left(scan + 2 + length);
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    const auto be32 = [&chunk](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.append(char(v >> shift));
    };
    be32(quint32(data.size()));
    chunk += type + data;
    be32(crc32(type + data));
    return chunk;
}

// A small PNG with compressed text chunks after its header, each a little
// under the library's own bound for one chunk, that would inflate to
// two-thirds of a gigabyte.
QByteArray pngWithTextBomb()
{
    const QByteArray png = encoded(gradient(32), "PNG");
    const QByteArray zlib = qCompress(QByteArray(7 * 1024 * 1024, 'a'), 9).mid(4);
    QByteArray chunks;
    for (int i = 0; i < 96; ++i)
        chunks += pngChunk("zTXt", QByteArray("Comment") + '\0' + '\0' + zlib);
    const qsizetype afterHeader = 8 + 25; // the signature and IHDR
    return png.left(afterHeader) + chunks + png.mid(afterHeader);
}

// A valid progressive grayscale JPEG with a scan per coefficient and bit plane.
QByteArray jpegWithManyScans(int side, int bitPlanes)
{
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        scans.push_back({1, {0}, k, k, 0, bitPlanes - 1});
        for (int al = bitPlanes - 1; al > 0; --al)
            scans.push_back({1, {0}, k, k, al, al - 1});
    }
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(side);
    info.image_height = JDIMENSION(side);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.scan_info = scans.data();
    info.num_scans = int(scans.size());
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(side));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < side; ++x)
            row[size_t(x)] = JSAMPLE((x * 7 + int(info.next_scanline) * 13) % 256);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}
} // namespace

class TestUploadStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QStringList stored() const { return QDir(m_dir.filePath("proof")).entryList(QDir::Files); }

private slots:
    void cleanup() { QDir(m_dir.filePath("proof")).removeRecursively(); }

    // Each starts like a picture; none decodes whole without the decoder
    // making up what is missing. Each is answered within a fraction of a second.
    void undecodablePictureIsRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray jpeg = encoded(gradient(256), "JPEG");
        const QByteArray headers = jpegHeaders(jpeg);
        QByteArray noise;
        QRandomGenerator random(7);
        for (int i = 0; i < 600; ++i)
            noise.append(char(random.bounded(0xFF)));
        QTest::newRow("random bytes as pixels") << headers + noise + "\xFF\xD9";
        QTest::newRow("a page as pixels") << headers + "<html><body><script>alert(1)</script></body></html>\xFF\xD9";
        QTest::newRow("no pixels, no end") << headers;
        QTest::newRow("cut mid-scan") << jpeg.left(jpeg.size() / 2);
        QTest::newRow("4096 by 4096 without pixels") << jpegHeaders(jpeg, 4096) + "\xFF\xD9";
        QTest::newRow("more scans than a picture needs") << jpegWithManyScans(256, 3);
        // Whole pictures that libjpeg reads only by passing over a flaw with a
        // warning: what it then draws is not what was sent.
        QByteArray spliced = jpeg;
        spliced.insert(spliced.indexOf("\xFF\xDA"), "\x12\x34\x56");
        QTest::newRow("3 junk bytes before a marker") << spliced;
        QTest::newRow("cut before its end marker") << jpeg.chopped(2);
    }
    void undecodablePictureIsRefused()
    {
        QFETCH(QByteArray, data);
        UploadStore store(m_dir.path());
        QString why;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(store.store("proof", data, &why).isEmpty());
        QCOMPARE(why, QStringLiteral("图片无法识别"));
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(stored().isEmpty());
    }

    // Text chunks are skipped unread: a small file that would inflate to
    // two-thirds of a gigabyte of text is a picture like any other, kept at
    // once and with next to no memory.
    void pngTextIsNotInflated()
    {
        const QByteArray png = pngWithTextBomb();
        UploadStore store(m_dir.path());
        QString why;
        const long peakBefore = peakResidentKiB();
        QElapsedTimer timer;
        timer.start();
        const QString path = store.store("proof", png, &why);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(peakResidentKiB() - peakBefore < 64 * 1024, qPrintable(QString::number(peakResidentKiB())));
        QVERIFY2(!path.isEmpty(), qPrintable(why));
    }

    // A decode stops when its thread's CPU time runs out, however far it got.
    void aDecodeHasABudget_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QImage large = gradient(2048);
        QTest::newRow("JPEG") << encoded(large, "JPEG");
        QTest::newRow("PNG") << encoded(large, "PNG");
    }
    void aDecodeHasABudget()
    {
        QFETCH(QByteArray, data);
        const bool jpeg = data.startsWith("\xFF\xD8");
        const auto decode = [&](const ImageDecoder::Limits &limits) {
            return jpeg ? ImageDecoder::decodeJpeg(data, limits) : ImageDecoder::decodePng(data, limits);
        };
        QCOMPARE(decode({}), ImageDecoder::Result::Decoded);
        ImageDecoder::Limits tight;
        tight.cpuBudget = std::chrono::milliseconds(1);
        QCOMPARE(decode(tight), ImageDecoder::Result::Unreadable);
    }

    // What follows the picture's end is not kept, so it is never served back.
    void onlyThePictureIsKept_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QByteArray>("trailer");
        QTest::newRow("PNG and a page") << encoded(gradient(64), "PNG")
                                        << QByteArray("<html><script>alert(document.cookie)</script></html>");
        QTest::newRow("JPEG and an archive") << encoded(gradient(64), "JPEG")
                                             << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00payload.exe", 21);
        QTest::newRow("JPEG alone") << encoded(gradient(64), "JPEG") << QByteArray();
    }
    void onlyThePictureIsKept()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QByteArray, trailer);
        UploadStore store(m_dir.path());
        QString why;
        const QString path = store.store("proof", picture + trailer, &why);
        QVERIFY2(!path.isEmpty(), qPrintable(why));
        QFile file(QDir(m_dir.path()).filePath(path.mid(UploadStore::urlPrefix().size() + 1)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        QCOMPARE(kept, picture);
        QCOMPARE(QImage::fromData(kept).size(), QSize(64, 64));
    }
};

QTEST_GUILESS_MAIN(TestUploadStore)
#include "tst_uploadstore.moc"
