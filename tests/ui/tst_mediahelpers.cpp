#include "AudioRecorder.h"
#include "Clock.h"
#include "MediaBackend.h"
#include "PhoneWindow.h"
#include "QXVideoPlayer.h"
#include "SanitizedBuild.h"
#include "ScreenSuite.h"
#include "StringExtension.h"
#include "VLMAudioHelper.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QBuffer>
#include <QDir>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <QVideoWidget>

// Samples as an audio input delivers them: whatever is pushed, announced.
class PushedSamples : public QIODevice
{
    Q_OBJECT
public:
    PushedSamples() { open(QIODevice::ReadOnly); }
    void push(const QByteArray &bytes)
    {
        m_pending += bytes;
        emit readyRead();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_pending.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = qMin<qint64>(max, m_pending.size());
        memcpy(data, m_pending.constData(), size_t(n));
        m_pending.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
};

// A PulseAudio server of the test's own: a null sink as the audio output,
// and the sink's monitor as the audio input (remapped, since Qt lists no
// monitor as an input), so what is played can be recorded. It is this
// process's server from start() on; it ends with the test, or on its own
// 10 s after its last client went.
class NullSinkServer
{
public:
    ~NullSinkServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    // False, and why(), where the pulseaudio program is missing or does not start.
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
            return fail(QStringLiteral("no pulseaudio program"));
        if (!m_dir.isValid())
            return fail(QStringLiteral("no folder for its socket"));
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        QFile script(m_dir.filePath(QStringLiteral("null.pa")));
        if (!script.open(QIODevice::WriteOnly))
            return fail(script.errorString());
        script.write(QStringLiteral("load-module module-null-sink sink_name=speaker\n"
                                    "load-module module-remap-source source_name=mic master=speaker.monitor\n"
                                    "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                    "set-default-sink speaker\n"
                                    "set-default-source mic\n")
                         .arg(socket)
                         .toUtf8());
        script.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                  QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=10"),
                                  QStringLiteral("--disable-shm=yes"), QStringLiteral("-F"), script.fileName()});
        if (!m_process.waitForStarted(loadedMachineWaitMs(5000)))
            return fail(m_process.errorString());
        if (!QTest::qWaitFor([&] { return QFile::exists(socket) || m_process.state() == QProcess::NotRunning; },
                             loadedMachineWaitMs(10000))
            || m_process.state() == QProcess::NotRunning)
            return fail(QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(m_process.readAll()));
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        return true;
    }
    QString why() const { return m_why; }

private:
    bool fail(const QString &why)
    {
        m_why = why;
        return false;
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/pa-XXXXXX")};
    QProcess m_process;
    QString m_why;
};

// The audio helper and the video view. The recording tests feed samples in
// place of a microphone; playing and recording through devices use the
// PulseAudio null sink above where it starts, and skip where it does not.
// Recordings are read back by Qt's media backend, chosen as the client's
// main() chooses it: FFmpeg, which reads CAF files. GStreamer in Debian 12
// does not; CTest runs the recording checks again under it as
// tst_mediahelpers_gstreamer, where playing a recording must fail loudly.
class TestMediaHelpers : public ScreenSuite
{
    Q_OBJECT

    QTemporaryDir m_dir;
    NullSinkServer m_pulse;
    QString m_noDevices; // why there are no audio devices, or empty

    // Whether the media backend is expected to read CAF files.
    static bool backendReadsCaf() { return MediaBackend::chosen() == "ffmpeg"; }

    // The samples of an audio file as 8-bit unsigned mono at 8 kHz, by
    // Qt's decoder; false and `error` when the backend cannot read it.
    static bool decode(const QUrl &url, QByteArray &samples, QString &error)
    {
        QAudioDecoder decoder;
        QAudioFormat format;
        format.setSampleRate(8000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::UInt8);
        decoder.setAudioFormat(format);
        decoder.setSource(url);
        bool done = false;
        QObject::connect(&decoder, &QAudioDecoder::bufferReady, &decoder, [&] {
            const QAudioBuffer buffer = decoder.read();
            if (buffer.format().sampleFormat() == QAudioFormat::UInt8)
                samples.append(buffer.constData<char>(), buffer.byteCount());
            else
                error = QStringLiteral("decoded as sample format %1").arg(int(buffer.format().sampleFormat()));
        });
        QObject::connect(&decoder, &QAudioDecoder::finished, &decoder, [&] { done = true; });
        QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &decoder, [&] {
            error = decoder.errorString();
            done = true;
        });
        decoder.start();
        if (!QTest::qWaitFor([&] { return done; }, loadedMachineWaitMs(10000)))
            error = QStringLiteral("the decoder did not finish");
        return error.isEmpty();
    }

    // The largest distance of an unsigned sample from silence.
    static int amplitude(const QByteArray &samples)
    {
        int most = 0;
        for (char c : samples)
            most = qMax(most, qAbs(int(quint8(c)) - 128));
        return most;
    }

    QUrl fileUrl(const QString &name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

    static QByteArray bytesOf(const QUrl &url)
    {
        QFile f(url.toLocalFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A WAV file of `ms` of 8-bit unsigned mono at 8 kHz, a quiet tone (±20).
    static QByteArray wavFixture(int ms)
    {
        const int samples = 8 * ms;
        QByteArray wav;
        auto u32 = [&](quint32 v) {
            char b[4];
            qToLittleEndian(v, b);
            wav.append(b, 4);
        };
        auto u16 = [&](quint16 v) {
            char b[2];
            qToLittleEndian(v, b);
            wav.append(b, 2);
        };
        wav.append("RIFF");
        u32(36 + samples);
        wav.append("WAVEfmt ");
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(8000);
        u16(1);
        u16(8);
        wav.append("data");
        u32(samples);
        for (int i = 0; i < samples; ++i)
            wav.append(char(128 + ((i / 8) % 2 ? 20 : -20)));
        return wav;
    }

    // The CAF file's parts: header fields and the samples.
    static void checkCaf(const QByteArray &file, const QByteArray &samples)
    {
        const QByteArray header = AudioRecorder::cafHeader();
        QCOMPARE(file.size(), header.size() + samples.size());
        QCOMPARE(file.left(4), QByteArray("caff"));
        QCOMPARE(file.mid(8, 4), QByteArray("desc"));
        double rate = 0;
        const quint64 rateBits = qFromBigEndian<quint64>(file.constData() + 20);
        memcpy(&rate, &rateBits, sizeof rate);
        QCOMPARE(rate, 8000.0);
        QCOMPARE(file.mid(28, 4), QByteArray("lpcm"));
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + 32), 0u); // integer samples
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + 44), 1u); // one channel
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + 48), 8u); // eight bits
        QCOMPARE(file.mid(52, 4), QByteArray("data"));
        QCOMPARE(qFromBigEndian<quint64>(file.constData() + 56), quint64(samples.size() + 4));
        QCOMPARE(file.mid(header.size()), AudioRecorder::signedSamples(samples));
    }

    void writeWav(const QString &name, int ms)
    {
        QFile wav(m_dir.filePath(name));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(wavFixture(ms));
    }

public:
    // The media helpers need the phone's window, not the service.
    TestMediaHelpers()
        : ScreenSuite({.service = false, .member = QString()})
    {
    }
    // Before the application object, as main() does.
    static void initMain() { MediaBackend::prepareProcess(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Before anything asks for audio devices: they are read once.
        if (!m_pulse.start())
            m_noDevices = m_pulse.why();
        else if (QMediaDevices::defaultAudioInput().isNull() || QMediaDevices::defaultAudioOutput().isNull())
            m_noDevices = QStringLiteral("Qt lists no device of the null sink");
        QVERIFY(setUpSuite());
    }
    void cleanupTestCase() { tearDownSuite(); }
    void cleanup() { tearDownTest(); }

    void recordingEndsByItselfAfter15Seconds()
    {
        Clock::setFixedNow(QDateTime::currentDateTime());
        PushedSamples mic;
        QList<QPair<QUrl, bool>> ends;
        auto *helper = new VLMAudioHelper(this);
        helper->setUrl(fileUrl("clip.caf"));
        helper->setRecordingInput(&mic);
        helper->completeBlock = [&](const QUrl &url, bool ok) { ends.append({url, ok}); };
        helper->record();
        QVERIFY(helper->isRecording());
        helper->record(); // already recording: once only
        const QByteArray first(4000, char(0x80)), second(3000, char(0x90));
        mic.push(first);
        Clock::advance(14999);
        QVERIFY(helper->isRecording());
        mic.push(second);
        Clock::advance(1);
        QVERIFY(!helper->isRecording());
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.first().first, fileUrl("clip.caf"));
        QVERIFY(ends.first().second);
        checkCaf(bytesOf(fileUrl("clip.caf")), first + second);
        mic.push("late"); // after the end nothing is written
        checkCaf(bytesOf(fileUrl("clip.caf")), first + second);
        helper->clearData();
        QVERIFY(!QFile::exists(m_dir.filePath("clip.caf")));
        delete helper;
    }

    // The first stopRecording on a fresh helper makes the recorder, which
    // starts, and stops it at once.
    void stopOnAFreshHelper()
    {
        PushedSamples mic;
        int ends = 0;
        bool okSeen = false;
        VLMAudioHelper helper;
        helper.setUrl(fileUrl("short.caf"));
        helper.setRecordingInput(&mic);
        helper.completeBlock = [&](const QUrl &, bool ok) {
            ++ends;
            okSeen = ok;
        };
        helper.stopRecording();
        QCOMPARE(ends, 1);
        QVERIFY(okSeen);
        QVERIFY(!helper.isRecording());
        checkCaf(bytesOf(fileUrl("short.caf")), QByteArray());
    }

    void defaultRecordingFile()
    {
        VLMAudioHelper helper;
        PushedSamples mic;
        helper.setRecordingInput(&mic);
        helper.record();
        const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                     .filePath(StringExtension::md5String16("record") + ".caf");
        QCOMPARE(helper.url(), QUrl::fromLocalFile(expected));
        helper.stopRecording();
        QVERIFY(QFile::exists(expected));
        helper.clearData();
        QVERIFY(!QFile::exists(expected));
    }

    // A recording that cannot be made says so: a file that cannot be
    // written, or (on a machine without one) no audio input.
    void failedRecordingSaysSo()
    {
        QList<bool> ends;
        PushedSamples mic;
        VLMAudioHelper helper;
        helper.setUrl(QUrl(QStringLiteral("https://example.invalid/clip.caf")));
        helper.setRecordingInput(&mic);
        helper.completeBlock = [&](const QUrl &, bool ok) { ends.append(ok); };
        helper.record();
        QCOMPARE(ends, QList<bool>{false});
        QVERIFY(!helper.audioRecorder());

        if (!QMediaDevices::defaultAudioInput().isNull())
            QSKIP("this machine has an audio input");
        ends.clear();
        VLMAudioHelper::recordWithUrl(
            fileUrl("nomic.caf"), [&](const QUrl &, bool ok) { ends.append(ok); }, this);
        QCOMPARE(ends, QList<bool>{false});
        QVERIFY(!QFile::exists(m_dir.filePath("nomic.caf")));
    }

    // A file that cannot be opened tells the caller that asked, at once.
    void playingWhatCannotBeOpened_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("missing") << fileUrl("missing.wav");
        QTest::newRow("empty") << fileUrl("empty.wav");
        QTest::newRow("not a file") << QUrl(QStringLiteral("https://example.invalid/a.wav"));
    }
    void playingWhatCannotBeOpened()
    {
        QFETCH(QUrl, url);
        QFile(m_dir.filePath("empty.wav")).open(QIODevice::WriteOnly);
        QList<QPair<QUrl, bool>> ends;
        VLMAudioHelper *helper = VLMAudioHelper::playWithUrl(
            url,
            [&](const QUrl &u, bool ok) {
                ends.append({u, ok});
            },
            this);
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.first().first, url);
        QVERIFY(!ends.first().second);
        QVERIFY(!helper->isPlaying());

        // The callback given with the call is the one told.
        int told = 0;
        VLMAudioHelper second;
        second.setUrl(url);
        second.playWithCompleted([&](const QUrl &, bool ok) { told += ok ? 100 : 1; });
        QCOMPARE(told, 1);
    }

    // A recording read back by Qt's decoder: the samples as they came,
    // silence as silence. Written unsigned, every sample would read 128 off.
    void recordingDecodes()
    {
        PushedSamples mic;
        VLMAudioHelper helper;
        helper.setUrl(fileUrl("decoded.caf"));
        helper.setRecordingInput(&mic);
        helper.record();
        QByteArray samples(800, char(0x80));
        for (int i = 0; i < 1600; ++i)
            samples.append(char(128 + ((i / 8) % 2 ? 40 : -40)));
        samples.append(QByteArray::fromHex("00017f80fffe81"));
        samples.append(800, char(0x80));
        mic.push(samples);
        helper.stopRecording();
        checkCaf(bytesOf(helper.url()), samples);

        QByteArray decoded;
        QString error;
        if (!decode(helper.url(), decoded, error)) {
            if (backendReadsCaf())
                QFAIL(qPrintable(error));
            QSKIP(qPrintable("this media backend reads no CAF file: " + error));
        }
        QCOMPARE(decoded, samples);
    }

    // Through the null sink: a tone played by the helper is recorded from
    // the sink's monitor into a complete CAF file, which reads back as the
    // tone and plays to its end. Every wait ends on the player's end of
    // media or the recorder's samples; what it is given grows with the
    // length of what plays, since the player, the recorder and the sound
    // server run in real time on a machine that may be starved.
    void recordsAndPlaysThroughANullSink()
    {
        if (!m_noDevices.isEmpty())
            QSKIP(qPrintable("no audio devices: " + m_noDevices));
        constexpr int toneMs = 5000;
        writeWav("long-tone.wav", toneMs);
        QList<bool> played;
        VLMAudioHelper *tone = VLMAudioHelper::playWithUrl(
            fileUrl("long-tone.wav"), [&](const QUrl &, bool ok) { played.append(ok); }, this);
        QTRY_VERIFY_WITH_TIMEOUT(tone->isPlaying(), loadedMachineWaitMs(5000));
        QList<bool> recorded;
        VLMAudioHelper *mic = VLMAudioHelper::recordWithUrl(
            fileUrl("live.caf"), [&](const QUrl &, bool ok) { recorded.append(ok); }, this);
        QVERIFY(mic->isRecording());
        // Half a second of samples, however late the server starts sending them.
        QTRY_VERIFY_WITH_TIMEOUT(mic->audioRecorder()->sampleBytes() >= 4000, loadedMachineWaitMs(10000));
        mic->stopRecording();
        QCOMPARE(recorded, QList<bool>{true});
        const QByteArray file = bytesOf(mic->url());
        const QByteArray header = AudioRecorder::cafHeader();
        QCOMPARE(file.left(52), header.left(52));
        const qint64 sampleBytes = qFromBigEndian<qint64>(file.constData() + 56) - 4;
        QCOMPARE(sampleBytes, file.size() - header.size());
        QVERIFY(sampleBytes >= 4000);
        QTRY_VERIFY_WITH_TIMEOUT(!played.isEmpty(), loadedMachineWaitMs(toneMs + 10000));
        QCOMPARE(played, QList<bool>{true});

        QByteArray decoded;
        QString error;
        // However long the recording came out (a starved test reads late),
        // its replay is given its length on top of the start-up.
        const int recordingMs = int(sampleBytes * 1000 / AudioRecorder::kSampleRate);
        if (!decode(mic->url(), decoded, error)) {
            if (backendReadsCaf())
                QFAIL(qPrintable(error));
            // A backend that reads no CAF file: the helper says it could not play.
            QList<bool> refused;
            VLMAudioHelper::playWithUrl(
                mic->url(), [&](const QUrl &, bool ok) { refused.append(ok); }, this);
            QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), loadedMachineWaitMs(recordingMs + 10000));
            QCOMPARE(refused, QList<bool>{false});
            QSKIP(qPrintable("recorded; this media backend reads no CAF file: " + error));
        }
        // The tone's ±20 came through; nothing near full scale, as samples
        // read with the wrong sign would be.
        QVERIFY2(amplitude(decoded) >= 10, qPrintable(QString::number(amplitude(decoded))));
        QVERIFY2(amplitude(decoded) <= 64, qPrintable(QString::number(amplitude(decoded))));
        QList<bool> replayed;
        VLMAudioHelper::playWithUrl(
            mic->url(), [&](const QUrl &, bool ok) { replayed.append(ok); }, this);
        QTRY_VERIFY2_WITH_TIMEOUT(!replayed.isEmpty(),
                                  qPrintable(QStringLiteral("a replay of %1 ms did not end").arg(recordingMs)),
                                  loadedMachineWaitMs(recordingMs + 10000));
        QCOMPARE(replayed, QList<bool>{true});
    }

    // Plays a WAV file to its end. Where no audio output is there the media
    // backend may refuse the file: then the helper reports a failure.
    void playsAWavFile()
    {
        writeWav("tone.wav", 200);
        QList<bool> ends;
        VLMAudioHelper *helper = VLMAudioHelper::playWithUrl(
            fileUrl("tone.wav"), [&](const QUrl &, bool ok) { ends.append(ok); }, this);
        QVERIFY(helper->audioPlayer());
        QCOMPARE(helper->audioPlayer()->source(), fileUrl("tone.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(!ends.isEmpty(), 10000);
        QCOMPARE(ends.size(), 1);
        if (!ends.first() && !m_noDevices.isEmpty())
            QSKIP(qPrintable("no audio output: the backend refused to play; " + m_noDevices));
        QVERIFY(ends.first());
    }

    void videoViewPlaysAndLeaves()
    {
        const QUrl url = fileUrl("clip.mp4");
        QPointer<QXVideoPlayer> view = QXVideoPlayer::videoPlayerWithUrl(url);
        QVERIFY(view);
        QCOMPARE(view->geometry(), QRect((375 - 200) / 2, (667 - 200) / 2, 200, 200));
        QCOMPARE(view->parentWidget(), m_phone.window());
        QVERIFY(view->isVisible());
        QCOMPARE(view->player()->source(), url);
        QCOMPARE(view->videoView()->geometry(), QRect(0, 0, 200, 200));

        // The end of playback leaves it on screen until addNotification().
        emit view->player()->mediaStatusChanged(QMediaPlayer::EndOfMedia);
        QCoreApplication::processEvents();
        QVERIFY(view);
        view->addNotification();
        emit view->player()->mediaStatusChanged(QMediaPlayer::EndOfMedia);
        QTRY_VERIFY(!view);

        QPointer<QXVideoPlayer> other = QXVideoPlayer::videoPlayerWithUrl(url);
        QPushButton button;
        other->player()->stop();
        QCOMPARE(other->rate(), 0.0);
        other->playClick(&button); // paused: plays, with the pause image
        QVERIFY(!button.icon().isNull());
        other->dismiss();
        QTRY_VERIFY(!other);
    }
};

QTEST_MAIN(TestMediaHelpers)
#include "tst_mediahelpers.moc"
