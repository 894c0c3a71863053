// Start-up benchmark, run by hand:
//   bench_startup [rounds]        (default 10)
// Starts the client (member-client with QX_STARTUP_PROBE=1) and a bare Qt
// Widgets window (bench_bare_window) in turn, each from process start to its
// first screen painted, and compares the medians; also the resident memory at
// that moment. Uses the display of the environment (QT_QPA_PLATFORM=offscreen
// or xcb under xvfb-run). Goal: the client within 1.35 times the bare window.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {
// Result of one launch. Both fields stay -1 when no complete first-paint line arrived before the
// child exited or 60 seconds passed, and main treats a negative ms as a failed run.
struct Run
{
    double ms = -1;
    long rssKiB = -1;
};

// Candidates are tried in list order and the first executable one wins, as an absolute path. An
// empty result makes main stop with exit code 2.
QString findProgram(const QStringList &candidates)
{
    for (const QString &path : candidates) {
        if (QFileInfo(path).isExecutable())
            return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

// Time runs from the start call until standard output holds a whole line after the marker "painted
// rss_kb=". Output is polled every 50 ms, and the loop ends on that line, on the child's exit with
// nothing left to read, or after 60 seconds.
Run runOnce(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    Run run;
    QByteArray out;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable()) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        const int at = out.indexOf("painted rss_kb=");
        // Waiting for the newline keeps a number split across two reads from being parsed in part.
        // For example, "painted rss_kb= 51234\n" gives the text after the 15-character marker, "
        // 51234", which trims to 51234 KiB.
        if (at >= 0 && out.indexOf('\n', at) > at) {
            run.ms = timer.nsecsElapsed() / 1e6;
            run.rssKiB = out.mid(at + 15, out.indexOf('\n', at) - at - 15).trimmed().toLong();
            break;
        }
        if (timer.elapsed() > 60000)
            break;
    }
    // The child is still running after its paint is measured, so it gets 10 seconds to exit and is
    // then killed. Each run therefore ends with its child gone before the next one starts.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return run;
}

// The list is taken by value, so sorting does not reorder the caller's list. An empty list gives
// -1. For example, {3, 1, 2, 4} sorts to 1, 2, 3, 4, and because the count is even the result is
// (2 + 3) / 2 = 2.5.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return -1;
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and std::max raises that to one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString here = QCoreApplication::applicationDirPath();
    const QString client =
        findProgram({here + QStringLiteral("/../src/app/member-client"), here + QStringLiteral("/member-client")});
    const QString bare = findProgram({here + QStringLiteral("/bench_bare_window")});
    if (client.isEmpty() || bare.isEmpty()) {
        std::fprintf(stderr, "bench_startup: build member-client and bench_bare_window first\n");
        return 2;
    }

    // Both start from the same empty home, as on a fresh install.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    // The offscreen platform is used only when the environment names neither a display nor a
    // platform, so an xvfb-run display or an explicit choice is kept.
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Only the client gets QX_STARTUP_PROBE. The bare window installs its probe unconditionally.
    QProcessEnvironment clientEnv = env;
    clientEnv.insert(QStringLiteral("QX_STARTUP_PROBE"), QStringLiteral("1"));

    // One warm-up of each so both start from a warm file cache.
    runOnce(bare, env);
    runOnce(client, clientEnv);

    QList<double> bareMs, clientMs, bareRss, clientRss;
    // Bare and client runs alternate within each round, so a change in machine load during the
    // benchmark falls on both.
    for (int i = 0; i < rounds; ++i) {
        const Run b = runOnce(bare, env);
        const Run c = runOnce(client, clientEnv);
        // A single run without a first paint ends the benchmark with code 1 rather than taking
        // medians of incomplete data.
        if (b.ms < 0 || c.ms < 0) {
            std::fprintf(stderr, "bench_startup: a run did not report its first paint\n");
            return 1;
        }
        bareMs << b.ms;
        clientMs << c.ms;
        bareRss << double(b.rssKiB);
        clientRss << double(c.rssKiB);
    }

    const double bt = median(bareMs), ct = median(clientMs);
    const double br = median(bareRss), cr = median(clientRss);
    // For example, a bare median of 200 ms and a client median of 260 ms give 1.30, which meets
    // the 1.35 goal.
    const double ratio = ct / bt;
    QTextStream out(stdout);
    out << "platform: " << env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("(display)"))
        << ", rounds: " << rounds << "\n";
    out << QStringLiteral("start to first paint (median): bare window %1 ms, client %2 ms, ratio %3 (goal <= 1.35)\n")
               .arg(bt, 0, 'f', 1)
               .arg(ct, 0, 'f', 1)
               .arg(ratio, 0, 'f', 2);
    // The probe reports KiB, so dividing by 1024 prints MiB.
    out << QStringLiteral("resident memory at first paint (median): bare window %1 MiB, client %2 MiB, ratio %3\n")
               .arg(br / 1024, 0, 'f', 1)
               .arg(cr / 1024, 0, 'f', 1)
               .arg(cr / br, 0, 'f', 2);
    out << (ratio <= 1.35 ? "start-up goal met\n" : "start-up goal MISSED\n");
    // The exit code follows only the time ratio. Memory is reported but not judged.
    return ratio <= 1.35 ? 0 : 1;
}
