// The photo browser's downloader against a loopback server: one transfer per
// address however many callers join, withdrawn callers, what reaches the
// caches, and the image view set from an address.

#include "ImageServer.h"
#include "ImageView.h"
#include "NetworkModule.h"
#include "NotificationCenter.h"
#include "PhoneApplication.h"
#include "QXNetworkingApi.h"
#include "QXWebImage.h"
#include "QXWebImageDownloader.h"
#include "QXWebImageDownloadOperation.h"
#include "StringExtension.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
struct Answer
{
    int calls = 0;
    QImage image;
    QByteArray data; // the second value: always empty
    QUrl url;
};

QXWebImageDownloader::Completed record(Answer &answer)
{
    return [&answer](const QImage &image, const QByteArray &data, const QUrl &url) {
        ++answer.calls;
        answer.image = image;
        answer.data = data;
        answer.url = url;
    };
}
} // namespace

class TestWebImageDownloader : public QObject
{
    Q_OBJECT

    ImageServer m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<QXWebImageDownloader> m_downloader;
    int m_folder = 0;

    QString cacheDir() const { return m_downloader->defaultCahePath(); }
    QString fileOf(const QByteArray &path) const
    {
        return m_downloader->cacheFileForKey(QXWebImageDownloader::cacheKeyForURL(m_server.url(path)));
    }

private slots:
    void initTestCase()
    {
        m_server.route("/red.png", {"200 OK", ImageServer::imageBytes(Qt::red), "image/png", 0});
        m_server.route("/slow.jpg", {"200 OK", ImageServer::imageBytes(Qt::blue, {40, 30}, "JPEG"), "image/jpeg", 300});
        m_server.route("/text.png", {"200 OK", "this is not an image", "text/html", 0});
        m_server.route("/gone.png", {"404 Not Found", ImageServer::imageBytes(Qt::green), "image/png", 0});
        m_server.route("/broken.png", {"500 Internal Server Error", "<html>oops</html>", "text/html", 0});
    }

    void init()
    {
        // A fresh downloader with an empty folder of its own for every case.
        m_downloader = std::make_unique<QXWebImageDownloader>(m_dir.filePath(QString::number(++m_folder)));
    }

    void cleanup()
    {
        m_downloader->waitForDiskWrites();
        m_downloader.reset();
    }

    // First, while nothing has downloaded: a downloader is made without the
    // network module, which its first download loads.
    void networkModuleWaitsForTheFirstDownload()
    {
        QVERIFY(QXWebImageDownloader::sharedInstance());
        QVERIFY(!NetworkModule::module().isLoaded());
        Answer answer;
        m_downloader->downloadImageWithURL(m_server.url("/red.png"), record(answer));
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 5000);
        QVERIFY(!answer.image.isNull());
        QVERIFY(NetworkModule::module().isLoaded());
    }

    void keyAndFileName()
    {
        const QUrl url(QStringLiteral("https://example.com/upload/proof/a b.jpg"));
        const QString key = QXWebImageDownloader::cacheKeyForURL(url);
        QCOMPARE(key, QStringLiteral("https://example.com/upload/proof/a%20b.jpg"));
        QCOMPARE(QFileInfo(m_downloader->cacheFileForKey(key)).fileName(), StringExtension::md5String16(key));
        QVERIFY(QFileInfo(cacheDir()).isDir());
        QCOMPARE(QFileInfo(QXWebImageDownloader::sharedInstance()->defaultCahePath()).fileName(),
                 QStringLiteral("com.qxwebimagedownloader"));
    }

    // Everyone who asks while the download runs is answered; one transfer.
    void joinedCallersAreAnswered()
    {
        const int hits = m_server.hits("/slow.jpg");
        Answer first, second, third;
        QXWebImageDownloadOperation *op = m_downloader->downloadImageWithURL(m_server.url("/slow.jpg"), record(first));
        QVERIFY(op);
        QCOMPARE(m_downloader->downloadImageWithURL(m_server.url("/slow.jpg"), record(second)), op);
        QCOMPARE(m_downloader->downloadImageWithURL(m_server.url("/slow.jpg"), record(third),
                                                    QXWebImageDownloader::MemoryOnly),
                 op);
        QCOMPARE(m_downloader->downloadsInFlight(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(third.calls, 1, 5000);
        for (const Answer *a : {&first, &second, &third}) {
            QCOMPARE(a->calls, 1);
            QCOMPARE(a->image.size(), QSize(40, 30));
            QVERIFY(a->data.isEmpty());
            QCOMPARE(a->url, m_server.url("/slow.jpg"));
        }
        QCOMPARE(m_server.hits("/slow.jpg"), hits + 1);
        QCOMPARE(m_downloader->count(), 1);
        QCOMPARE(m_downloader->downloadsInFlight(), 0);

        // Now a hit: answered before the call returns, no operation, no transfer.
        Answer hit;
        QVERIFY(!m_downloader->downloadImageWithURL(m_server.url("/slow.jpg"), record(hit)));
        QCOMPARE(hit.calls, 1);
        QCOMPARE(hit.image.size(), QSize(40, 30));
        QCOMPARE(m_server.hits("/slow.jpg"), hits + 1);
    }

    // A withdrawn caller hears nothing, the others still do; the last one
    // withdrawn stops the download and frees its address for a new one.
    void withdrawnCallers()
    {
        const int hits = m_server.hits("/red.png");
        Answer gone, stays;
        int goneId = 0, staysId = 0;
        QXWebImageDownloadOperation *op = m_downloader->downloadImageWithURL(
            m_server.url("/slow.jpg"), record(gone), QXWebImageDownloader::MemoryAndDisk, &goneId);
        m_downloader->downloadImageWithURL(m_server.url("/slow.jpg"), record(stays),
                                           QXWebImageDownloader::MemoryAndDisk, &staysId);
        QVERIFY(goneId != staysId);
        m_downloader->cancel(op, goneId);
        QTRY_COMPARE_WITH_TIMEOUT(stays.calls, 1, 5000);
        QCOMPARE(gone.calls, 0);

        Answer dropped;
        int id = 0;
        op = m_downloader->downloadImageWithURL(m_server.url("/red.png"), record(dropped),
                                                QXWebImageDownloader::MemoryAndDisk, &id);
        m_downloader->cancel(op, id); // before it started: no transfer at all
        QCOMPARE(m_downloader->downloadsInFlight(), 0);
        QTest::qWait(200);
        QCOMPARE(dropped.calls, 0);
        QCOMPARE(m_server.hits("/red.png"), hits);

        Answer again;
        QVERIFY(m_downloader->downloadImageWithURL(m_server.url("/red.png"), record(again)));
        QTRY_COMPARE_WITH_TIMEOUT(again.calls, 1, 5000);
        QVERIFY(!again.image.isNull());
        QCOMPARE(m_server.hits("/red.png"), hits + 1);
    }

    // Only a picture from a 2xx reply reaches the caches; the caller hears of
    // every outcome.
    void whatIsKept_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("imageToCaller");
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("picture, disk and memory") << QByteArray("/red.png") << 2 << true << true << true;
        QTest::newRow("picture, memory only") << QByteArray("/red.png") << 1 << true << false << true;
        QTest::newRow("picture, nothing kept") << QByteArray("/red.png") << 0 << true << false << false;
        QTest::newRow("text with 200") << QByteArray("/text.png") << 2 << false << false << false;
        QTest::newRow("picture with 404") << QByteArray("/gone.png") << 2 << true << false << false;
        QTest::newRow("page with 500") << QByteArray("/broken.png") << 2 << false << false << false;
    }
    void whatIsKept()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, option);
        QFETCH(bool, imageToCaller);
        QFETCH(bool, onDisk);
        QFETCH(bool, inMemory);
        const int hitsBefore = m_server.hits(path);
        Answer answer;
        m_downloader->downloadImageWithURL(m_server.url(path), record(answer), option);
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 5000);
        QCOMPARE(!answer.image.isNull(), imageToCaller);
        m_downloader->waitForDiskWrites();
        QCOMPARE(QFile::exists(fileOf(path)), onDisk);
        const QString key = QXWebImageDownloader::cacheKeyForURL(m_server.url(path));
        QCOMPARE(!m_downloader->imageFromMemoryCacheForKey(key).isNull(), inMemory);
        // Nothing kept: the next request downloads again.
        Answer next;
        m_downloader->downloadImageWithURL(m_server.url(path), record(next), option);
        QTRY_COMPARE_WITH_TIMEOUT(next.calls, 1, 5000);
        QCOMPARE(m_server.hits(path), hitsBefore + (inMemory ? 1 : 2));
    }

    void failedTransfer()
    {
        Answer answer;
        const QUrl closed(QStringLiteral("http://127.0.0.1:1/none.png"));
        m_downloader->downloadImageWithURL(closed, record(answer));
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 5000);
        QVERIFY(answer.image.isNull());
        QVERIFY(answer.data.isEmpty());
        QCOMPARE(m_downloader->count(), 1);
        QCOMPARE(m_downloader->downloadsInFlight(), 0);
        Answer empty;
        QVERIFY(!m_downloader->downloadImageWithURL(QUrl(), record(empty)));
        QCOMPARE(empty.calls, 1);
    }

    // A reply bigger than the request client's cap is refused as it
    // arrives, even when it starts with a picture; nothing is kept.
    void oversizedReplyIsRefused()
    {
        QByteArray body = ImageServer::imageBytes(Qt::red);
        body.append(QByteArray(QXNetworkingApi::kMaxReplyBytes + 1 - body.size(), '\0'));
        m_server.route("/huge.png", {"200 OK", body, "image/png", 0});
        Answer answer;
        m_downloader->downloadImageWithURL(m_server.url("/huge.png"), record(answer));
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 10000);
        QVERIFY(answer.image.isNull());
        QVERIFY(answer.data.isEmpty());
        m_downloader->waitForDiskWrites();
        QVERIFY(!QFile::exists(fileOf("/huge.png")));
    }

    // A file on disk is found on the caller's thread and kept in memory; a
    // folder emptied from outside is made again for the next write.
    void diskCacheAndRemovedFolder()
    {
        const int hits = m_server.hits("/red.png");
        Answer first;
        m_downloader->downloadImageWithURL(m_server.url("/red.png"), record(first));
        QTRY_COMPARE_WITH_TIMEOUT(first.calls, 1, 5000);
        m_downloader->waitForDiskWrites();
        QVERIFY(QFile::exists(fileOf("/red.png")));

        m_downloader->clearMemory();
        const QString key = QXWebImageDownloader::cacheKeyForURL(m_server.url("/red.png"));
        QVERIFY(m_downloader->imageFromMemoryCacheForKey(key).isNull());
        Answer fromDisk;
        QVERIFY(!m_downloader->downloadImageWithURL(m_server.url("/red.png"), record(fromDisk)));
        QCOMPARE(fromDisk.calls, 1);
        QVERIFY(!m_downloader->imageFromMemoryCacheForKey(key).isNull());
        QCOMPARE(m_server.hits("/red.png"), hits + 1);

        QVERIFY(QDir(cacheDir()).removeRecursively());
        Answer slow;
        m_downloader->downloadImageWithURL(m_server.url("/slow.jpg"), record(slow));
        QTRY_COMPARE_WITH_TIMEOUT(slow.calls, 1, 5000);
        m_downloader->waitForDiskWrites();
        QVERIFY(QFile::exists(fileOf("/slow.jpg")));
    }

    // The platform's memory warning empties the memory cache. After it a
    // running download is fetched again when asked for, and both downloads
    // answer their callers.
    void memoryWarningDuringDownload()
    {
        QImage kept(4, 4, QImage::Format_RGB32);
        kept.fill(Qt::red);
        m_downloader->saveImage(kept, QStringLiteral("kept"));
        QCOMPARE(m_downloader->memoryCachePixels(), 16);
        const int hits = m_server.hits("/slow.jpg");
        Answer before, after;
        m_downloader->downloadImageWithURL(m_server.url("/slow.jpg"), record(before));
        PhoneApplication::shared()->didReceiveMemoryWarning();
        QCOMPARE(m_downloader->downloadsInFlight(), 0);
        QCOMPARE(m_downloader->memoryCachePixels(), 0);
        QVERIFY(m_downloader->imageFromMemoryCacheForKey(QStringLiteral("kept")).isNull());
        m_downloader->downloadImageWithURL(m_server.url("/slow.jpg"), record(after));
        QTRY_VERIFY_WITH_TIMEOUT(before.calls == 1 && after.calls == 1, 5000);
        QCOMPARE(m_server.hits("/slow.jpg"), hits + 2);
    }

    // The memory cache keeps at most its bound of pixels: the oldest pictures
    // go first, the newest stay.
    void memoryCacheIsBounded()
    {
        const qsizetype bound = QXWebImageDownloader::kMemoryCacheMaxPixels;
        // Each a third of the bound and more: three cannot all stay.
        QImage big(2048, int(bound / 2048 / 3) + 1, QImage::Format_Mono);
        big.fill(0);
        for (int i = 0; i < 3; ++i)
            m_downloader->saveImage(big, QStringLiteral("big%1").arg(i));
        QVERIFY(m_downloader->memoryCachePixels() <= bound);
        QVERIFY(m_downloader->imageFromMemoryCacheForKey(QStringLiteral("big0")).isNull());
        QVERIFY(!m_downloader->imageFromMemoryCacheForKey(QStringLiteral("big2")).isNull());
    }

    // The image view: placeholder at once, the picture when it comes, the
    // placeholder for good when none comes; a second address withdraws the first.
    void imageView()
    {
        QImage placeholder(2, 2, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);
        ImageView view;
        Answer answer;
        QXWebImage::qx_setImageWithURL(&view, m_server.url("/text.png"), placeholder, record(answer));
        QCOMPARE(view.image(), placeholder);
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 5000);
        QCOMPARE(view.image(), placeholder);

        Answer withdrawn, shown;
        QXWebImage::qx_setImageWithURL(&view, m_server.url("/slow.jpg"), placeholder, record(withdrawn));
        QXWebImage::qx_setImageWithURL(&view, m_server.url("/red.png"), placeholder, record(shown));
        QTRY_COMPARE_WITH_TIMEOUT(shown.calls, 1, 5000);
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::red));
        QTest::qWait(500);
        QCOMPARE(withdrawn.calls, 0);
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::red));
    }
};

QTEST_MAIN(TestWebImageDownloader)
#include "tst_webimagedownloader.moc"
