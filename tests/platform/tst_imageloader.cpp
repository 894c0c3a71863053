/*
 * Tests the image loader against a tiny HTTP server on the loopback. The checks cover lookups in
 * memory, then on disk, then over the network, sharing one request among concurrent loads,
 * failures, callbacks dropped when the loader or a context object goes away, and a cache folder
 * that QNetworkDiskCache can read and write as well. ImageServer counts requests per path, so a
 * test can tell whether a load reached the network or was answered from a cache. loadNow turns the
 * loader's callback into a blocking call by spinning the event loop. QtTest runs the slots in
 * declaration order, so the two slots that check lazy loading of the SVG library and the network
 * module must stay first.
 */
#include <QtTest>

#include <QBuffer>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QTcpServer>
#include <QTcpSocket>

#include "ImageLoader.h"
#include "Images.h"
#include "ImageView.h"
#include "NetworkModule.h"

namespace {

// Encodes a solid image of one colour as PNG in memory, so the server can serve it and a test can
// check its size and pixel colour after decoding; the default 4x3 size is the one /red.png uses.
QByteArray pngBytes(const QColor &color, QSize size = {4, 3})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes, and it must be opened for writing before save, or
    // save writes nothing and an empty array comes back.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A tiny HTTP server on the loopback: "/red.png" and "/blue.png" are images,
// "/garbage.png" answers 200 with text, "/hang.png" never answers, anything
// else 404. Counts requests and connections the client closed.
class ImageServer : public QObject
{
public:
    ImageServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several queued sockets, so the loop drains
            // them all.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Each socket gets its own heap buffer, freed in the disconnected handler; a
                // request may arrive in pieces, so bytes pile up until the blank line that ends
                // the headers.
                auto *buffer = new QByteArray;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    // A request line such as "GET /red.png HTTP/1.1", split on spaces, has the
                    // path second; value(1) gives an empty array if the line is cut short, and
                    // answer treats that as a 404.
                    const QByteArray path = buffer->split(' ').value(1);
                    answer(socket, path);
                    buffer->clear();
                });
                // The count rises whichever side ends the connection; for /hang.png the server
                // never ends it, so there the count means the client closed it.
                connect(socket, &QTcpSocket::disconnected, socket, [this, socket, buffer] {
                    ++m_disconnects;
                    delete buffer;
                    socket->deleteLater();
                });
            }
        });
    }
    // The path must begin with "/", since it is appended straight after the port.
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // value() gives 0 for a path never asked for.
    int hits(const QByteArray &path) const { return m_hits.value(path); }
    int disconnects() const { return m_disconnects; }

private:
    void answer(QTcpSocket *socket, const QByteArray &path)
    {
        // The request is counted before any reply, so /hang.png shows up in hits() even though it
        // is never answered.
        ++m_hits[path];
        if (path == "/hang.png")
            return;
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray type = "image/png";
        if (path == "/red.png")
            body = pngBytes(Qt::red);
        else if (path == "/blue.png")
            body = pngBytes(Qt::blue, {8, 8});
        else if (path == "/garbage.png")
            body = "this is not an image", type = "text/html";
        else
            status = "404 Not Found", body = "missing", type = "text/plain";
        // Content-Length and "Connection: close" tell the client where the body ends;
        // disconnectFromHost then waits for the pending write to go out before closing.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, int> m_hits;
    int m_disconnects = 0;
};

// Runs the event loop until the callback fires or 5 s pass; on a timeout it warns and returns a
// null image, which tests read just as they read a failed load; passing a null context ties the
// callback to no object.
QImage loadNow(ImageLoader &loader, const QUrl &url)
{
    QImage result;
    bool done = false;
    loader.load(url, nullptr, [&](const QImage &image) {
        result = image;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("image load did not finish");
    return result;
}

} // namespace

class tst_ImageLoader : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole run, removed with the test object; each slot uses its own
    // subfolder name, so caches from different tests never mix.
    QTemporaryDir m_dir;

private slots:
    // Routes anything resolved through QStandardPaths during the run to test-only locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // First, while no drawing has been shown in this process: the drawing
    // library costs every start-up unless it waits for the first drawing.
    void drawingLibraryWaitsForTheFirstDrawing()
    {
        // Reads the process's memory map (Linux /proc) and looks for Qt's SVG library; where /proc
        // cannot be opened it reports the library as not mapped.
        const auto drawingLibraryMapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Svg");
        };
        QVERIFY(!drawingLibraryMapped());
        // Resource files are named "<name>.svg", and chopped(4) drops ".svg" to give the name
        // Images::named expects.
        const QStringList svgs = QDir(":/images").entryList({"*.svg"});
        if (svgs.isEmpty())
            QSKIP("no SVG images in the resources yet");
        QVERIFY(!Images::named(svgs.first().chopped(4)).isNull());
        QVERIFY(drawingLibraryMapped());
    }

    // Also first: a loader is made with the first image view, which may be
    // on the first screen; the network module waits for its first download.
    void networkModuleWaitsForTheFirstLoad()
    {
        QVERIFY(!NetworkModule::module().isLoaded());
        ImageLoader loader(m_dir.filePath("cache0"));
        // Neither a cache lookup nor a load of an empty URL may pull the network module in; only
        // the real download after them may.
        QVERIFY(loader.cachedImage(QUrl(QStringLiteral("http://127.0.0.1:1/x.png"))).isNull());
        QVERIFY(loadNow(loader, QUrl()).isNull());
        QVERIFY(!NetworkModule::module().isLoaded());
        ImageServer server;
        QVERIFY(!loadNow(loader, server.url("/red.png")).isNull());
        QVERIFY(NetworkModule::module().isLoaded());
    }

    void memoryThenDiskThenNetwork()
    {
        ImageServer server;
        const QString cacheDir = m_dir.filePath("cache1");
        {
            ImageLoader loader(cacheDir);
            // First load: a miss in memory and on disk, so the server sees one request.
            const QImage first = loadNow(loader, server.url("/red.png"));
            QCOMPARE(first.size(), QSize(4, 3));
            QCOMPARE(QColor(first.pixel(0, 0)), QColor(Qt::red));
            QCOMPARE(server.hits("/red.png"), 1);

            // Memory hit: answered before load() returns, no request.
            bool synchronous = false;
            // The callback sets the flag inline, and it is read right after load() returns without
            // running the event loop, so only an answer given during the call passes.
            loader.load(server.url("/red.png"), nullptr, [&](const QImage &image) { synchronous = !image.isNull(); });
            QVERIFY(synchronous);
            QVERIFY(!loader.cachedImage(server.url("/red.png")).isNull());

            // Disk hit after the memory is cleared.
            loader.clearMemory();
            QVERIFY(loader.cachedImage(server.url("/red.png")).isNull());
            QCOMPARE(loadNow(loader, server.url("/red.png")).size(), QSize(4, 3));
            // Still one request: the second answer came from disk.
            QCOMPARE(server.hits("/red.png"), 1);
            QVERIFY(loader.diskCacheSize() > 0);
        }
        {
            // A new loader (the next launch) finds the disk cache.
            ImageLoader loader(cacheDir);
            QCOMPARE(loadNow(loader, server.url("/red.png")).size(), QSize(4, 3));
            QCOMPARE(server.hits("/red.png"), 1);

            // Cleared disk and memory: back to the network.
            loader.clearDisk();
            loader.clearMemory();
            QCOMPARE(loadNow(loader, server.url("/red.png")).size(), QSize(4, 3));
            QCOMPARE(server.hits("/red.png"), 2);
        }
    }

    // The folder's files are Qt's network disk cache's, both ways: what an
    // earlier version of the client kept is found, what is kept now Qt reads.
    void diskFilesAreQtsNetworkDiskCache()
    {
        ImageServer server;
        const QString cacheDir = m_dir.filePath("cache7");
        const QUrl earlier = server.url("/kept-earlier.png");
        {
            // Writes an entry with plain QNetworkDiskCache, where prepare() gives a device for the
            // body and insert() commits it; the scope destroys this cache before the loader opens
            // the folder.
            QNetworkDiskCache qt;
            qt.setCacheDirectory(cacheDir);
            QNetworkCacheMetaData meta;
            meta.setUrl(earlier);
            meta.setSaveToDisk(true);
            meta.setLastModified(QDateTime::currentDateTimeUtc());
            QIODevice *device = qt.prepare(meta);
            QVERIFY(device);
            device->write(pngBytes(Qt::green, {5, 5}));
            qt.insert(device);
        }
        {
            ImageLoader loader(cacheDir);
            const QImage image = loadNow(loader, earlier);
            QCOMPARE(image.size(), QSize(5, 5));
            QCOMPARE(QColor(image.pixel(2, 2)), QColor(Qt::green));
            // No request reached the server and the loader counted none: the entry written by
            // QNetworkDiskCache was used as it stands.
            QCOMPARE(server.hits("/kept-earlier.png"), 0);
            QCOMPARE(loader.networkRequestCount(), 0);
            QVERIFY(!loadNow(loader, server.url("/blue.png")).isNull());
        }
        QNetworkDiskCache qt;
        qt.setCacheDirectory(cacheDir);
        // data() returns a device the caller owns, so unique_ptr frees it; a non-null device means
        // the loader stored /blue.png where QNetworkDiskCache looks for it.
        const std::unique_ptr<QIODevice> kept(qt.data(server.url("/blue.png")));
        QVERIFY(kept);
        QCOMPARE(QImage::fromData(kept->readAll()).size(), QSize(8, 8));
    }

    // A loader that goes while its download runs answers nobody afterwards.
    void destroyedWhileLoading()
    {
        ImageServer server;
        bool called = false;
        {
            ImageLoader loader(m_dir.filePath("cache8"));
            loader.load(server.url("/hang.png"), nullptr, [&](const QImage &) { called = true; });
            // Waits until the request has reached the server, so the loader is destroyed in the
            // middle of a download.
            QTRY_COMPARE(server.hits("/hang.png"), 1);
        }
        // Its connection closed: the download has ended on the client's side.
        QTRY_COMPARE(server.disconnects(), 1);
        // Posted events are flushed so that any queued callback would run before the check.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!called);
    }

    void cacheFolderRemovedFromOutside()
    {
        // The settings screen empties the whole cache location; the loader
        // must keep working and keep caching.
        ImageServer server;
        const QString cacheDir = m_dir.filePath("cache6");
        ImageLoader loader(cacheDir);
        QVERIFY(!loadNow(loader, server.url("/red.png")).isNull());
        QVERIFY(QDir(cacheDir).removeRecursively());
        loader.clearMemory();
        QVERIFY(!loadNow(loader, server.url("/red.png")).isNull());
        // Two requests: the removed folder held the only disk copy.
        QCOMPARE(server.hits("/red.png"), 2);
        loader.clearMemory();
        QVERIFY(!loadNow(loader, server.url("/red.png")).isNull());
        // The count stays at 2, so the loader made its folder again and wrote the image to it.
        QCOMPARE(server.hits("/red.png"), 2); // cached on disk again
    }

    void concurrentLoadsShareOneRequest()
    {
        ImageServer server;
        ImageLoader loader(m_dir.filePath("cache2"));
        int answers = 0;
        // All three loads start before the event loop runs, so the second and third find the
        // first's download still running; three callbacks come back but only one request goes out.
        for (int i = 0; i < 3; ++i)
            loader.load(server.url("/blue.png"), nullptr, [&](const QImage &image) { answers += !image.isNull(); });
        QTRY_COMPARE(answers, 3);
        QCOMPARE(server.hits("/blue.png"), 1);
        QCOMPARE(loader.networkRequestCount(), 1);
    }

    void failuresGiveNullAndAreNotCached_data()
    {
        QTest::addColumn<QString>("path");
        // A 404, and a 200 whose body is text rather than an image.
        QTest::newRow("404") << "/nothing.png";
        QTest::newRow("not an image") << "/garbage.png";
    }
    void failuresGiveNullAndAreNotCached()
    {
        QFETCH(QString, path);
        ImageServer server;
        ImageLoader loader(m_dir.filePath("cache3"));
        QVERIFY(loadNow(loader, server.url(path)).isNull());
        QVERIFY(loadNow(loader, server.url(path)).isNull());
        // The hits table is keyed by QByteArray, hence toUtf8().
        QCOMPARE(server.hits(path.toUtf8()), 2); // asked again, not remembered as an image
        // Neither failure leaves anything on disk.
        QCOMPARE(loader.diskCacheSize(), 0);
    }

    void unreachableHostFails()
    {
        QTcpServer closed;
        // A port that was just free and is now closed, so a connect to it is refused on the
        // loopback at once instead of hanging.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        ImageLoader loader(m_dir.filePath("cache4"));
        QVERIFY(loadNow(loader, QUrl(QStringLiteral("http://127.0.0.1:%1/x.png").arg(port))).isNull());
        QVERIFY(loadNow(loader, QUrl()).isNull());
    }

    void destroyedContextIsNotCalled()
    {
        ImageServer server;
        ImageLoader loader(m_dir.filePath("cache5"));
        bool called = false;
        auto *context = new QObject;
        // The context is deleted before the event loop runs; the test then waits for the request
        // and gives the reply 50 ms to arrive, and the callback must still not run.
        loader.load(server.url("/red.png"), context, [&](const QImage &) { called = true; });
        delete context;
        QTRY_COMPARE(server.hits("/red.png"), 1);
        QTest::qWait(50);
        QVERIFY(!called);
    }

    void imageViewKeepsPlaceholderOnFailure()
    {
        ImageServer server;
        // The shared loader's memory and disk are cleared, so an image cached by an earlier test
        // cannot answer here.
        ImageLoader::shared()->clearMemory();
        ImageLoader::shared()->clearDisk();
        QImage placeholder(2, 2, QImage::Format_ARGB32);
        placeholder.fill(Qt::green);

        ImageView view;
        QList<bool> outcomes;
        view.setImageWithURL(server.url("/nothing.png"), placeholder, [&](bool ok) { outcomes << ok; });
        // The placeholder is shown at once, before the load finishes.
        QCOMPARE(view.image(), placeholder);
        // Exactly one callback, reporting false, and the placeholder stays in place after the
        // failure.
        QTRY_COMPARE(outcomes, QList<bool>{false});
        QCOMPARE(view.image(), placeholder);

        view.setImageWithURL(server.url("/red.png"), placeholder, [&](bool ok) { outcomes << ok; });
        QTRY_COMPARE(outcomes.size(), 2);
        QVERIFY(outcomes[1]);
        QCOMPARE(QColor(view.image().pixel(0, 0)), QColor(Qt::red));
        QCOMPARE(view.imageURL(), server.url("/red.png"));
    }

    void laterImageWinsOverARunningLoad()
    {
        // A reused cell given a new image must not be overwritten by the old row's download.
        ImageServer server;
        ImageLoader::shared()->clearMemory();
        ImageLoader::shared()->clearDisk();
        ImageView view;
        bool oldLoadReported = false;
        view.setImageWithURL(server.url("/blue.png"), {}, [&](bool) { oldLoadReported = true; });
        QImage mine(3, 3, QImage::Format_ARGB32);
        mine.fill(Qt::yellow);
        // The new image is set while the /blue.png download is still running; the check below
        // gives the reply 50 ms to arrive and expects it to be ignored and its callback never run.
        view.setImage(mine);
        QTRY_COMPARE(server.hits("/blue.png"), 1);
        QTest::qWait(50);
        QCOMPARE(view.image(), mine);
        QVERIFY(!oldLoadReported);
    }

    void namedImages()
    {
        // Any warning at all fails the test, so lookups of names that do not exist must fail
        // quietly.
        QTest::failOnWarning(QRegularExpression(".*"));
        QVERIFY(Images::named("no_such_image_anywhere").isNull());
        QVERIFY(Images::named("").isNull());
        QVERIFY(Images::pixmapNamed("no_such_image_anywhere", {20, 20}).isNull());

        // Any of the application's own SVGs: drawn at twice its size.
        const QStringList svgs = QDir(":/images").entryList({"*.svg"});
        if (svgs.isEmpty())
            QSKIP("no SVG images in the resources yet");
        const QString name = svgs.first().chopped(4);
        const QImage image = Images::named(name);
        QVERIFY(!image.isNull());
        // Drawn at a device pixel ratio of 2, so the pixel size is twice the logical size.
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(image.size(), image.deviceIndependentSize().toSize() * 2);
        // The same cacheKey means the same image data comes back: the SVG is drawn once and then
        // reused.
        QCOMPARE(Images::named(name).cacheKey(), image.cacheKey()); // drawn once
        // The pixmap fits inside 10x10: bounding its logical size by 10x10 leaves it unchanged.
        QCOMPARE(Images::pixmapNamed(name, {10, 10}).deviceIndependentSize().toSize().boundedTo({10, 10}),
                 Images::pixmapNamed(name, {10, 10}).deviceIndependentSize().toSize());

        // A name given with its extension finds the drawing that stands in for it.
        if (QFile::exists(":/images/logo.jpg.svg")) {
            // A name with an image extension maps to the resource named with ".svg" added after
            // it.
            QCOMPARE(Images::path("logo.jpg"), QStringLiteral(":/images/logo.jpg.svg"));
            QVERIFY(!Images::named("logo.jpg").isNull());
        }
        QVERIFY(Images::path("no_such_image_anywhere").isEmpty());
    }
};

QTEST_MAIN(tst_ImageLoader)
#include "tst_imageloader.moc"
