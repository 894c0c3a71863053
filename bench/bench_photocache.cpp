// The photo browser's downloader answering from its memory cache: the cost of
// one hit (the request returns after calling its completion at once).
//
//   bench_photocache [hits=100000]
//
// Runs offscreen on its own, with a 375 by 667 picture cached under one
// address among 50: as many as the memory cache's bound (16 Mi pixels) holds,
// so that every request is a hit. Limit: at most 50 µs per hit.

#include "QXWebImageDownloader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int hits = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    QTemporaryDir dir;
    QXWebImageDownloader downloader(dir.path());
    QImage picture(375, 667, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QList<QUrl> urls;
    // More would push the first ones out, and the loop below would measure
    // disk reads instead.
    constexpr int kAddresses = 50;
    static_assert(qsizetype(kAddresses) * 375 * 667 <= QXWebImageDownloader::kMemoryCacheMaxPixels);
    for (int i = 0; i < kAddresses; ++i) {
        urls.append(QUrl(QStringLiteral("https://127.0.0.1:8443/upload/proof/%1.jpg").arg(i)));
        downloader.saveImage(picture, QXWebImageDownloader::cacheKeyForURL(urls.last()));
    }

    qint64 answered = 0;
    const auto completed = [&answered](const QImage &image, const QString &, const QUrl &) {
        answered += image.width();
    };
    QList<double> rounds;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < hits; ++i)
            downloader.downloadImageWithURL(urls.at(i % urls.size()), completed);
        rounds.append(double(timer.nsecsElapsed()) / hits / 1000.0);
    }
    std::sort(rounds.begin(), rounds.end());
    const double perHit = rounds.at(rounds.size() / 2);
    const long long answeredHits = answered / 375;
    std::printf("memory cache hit: median %.2f µs per hit over %d hits x 5 (limit 50); %lld answered\n", perHit, hits,
                answeredHits);
    if (answeredHits != 5LL * hits) {
        std::fprintf(stderr, "bench_photocache: not every request was a memory hit\n");
        return 1;
    }
    return perHit <= 50 ? 0 : 1;
}
