#include "Clock.h"
#include "PhoneUnderTest.h"
#include "PhoneWindow.h"
#include "QXAudioRecorder.h"
#include "QXStringExtension.h"
#include "QXVideoPlayer.h"
#include "VLMAudioHelper.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QDir>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPushButton>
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

// The audio helper and the video view. The recording tests feed samples in
// place of a microphone; playing and the input device itself need a machine
// with audio devices (see the notes on each test).
class TestMediaHelpers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    PhoneUnderTest m_phone;

    QUrl fileUrl(const QString &name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

    static QByteArray bytesOf(const QUrl &url)
    {
        QFile f(url.toLocalFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A WAV file of `ms` of 8-bit unsigned mono at 8 kHz, a quiet tone.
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
        const QByteArray header = QXAudioRecorder::cafHeader();
        QCOMPARE(file.size(), header.size() + samples.size());
        QCOMPARE(file.left(4), QByteArray("caff"));
        QCOMPARE(file.mid(8, 4), QByteArray("desc"));
        double rate = 0;
        const quint64 rateBits = qFromBigEndian<quint64>(file.constData() + 20);
        memcpy(&rate, &rateBits, sizeof rate);
        QCOMPARE(rate, 8000.0);
        QCOMPARE(file.mid(28, 4), QByteArray("lpcm"));
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + 32), 0u); // unsigned integer samples
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + 44), 1u); // one channel
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + 48), 8u); // eight bits
        QCOMPARE(file.mid(52, 4), QByteArray("data"));
        QCOMPARE(qFromBigEndian<quint64>(file.constData() + 56), quint64(samples.size() + 4));
        QCOMPARE(file.mid(header.size()), samples);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_phone.open();
    }
    void cleanupTestCase() { m_phone.close(); }
    void cleanup() { Clock::reset(); }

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
                                     .filePath(QXStringExtension::md5String16("record") + ".caf");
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

    // Plays a WAV file to its end. Where no audio output is there the media
    // backend may refuse the file: then the helper reports a failure.
    void playsAWavFile()
    {
        QFile wav(m_dir.filePath("tone.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(wavFixture(200));
        wav.close();
        QList<bool> ends;
        VLMAudioHelper *helper = VLMAudioHelper::playWithUrl(
            fileUrl("tone.wav"), [&](const QUrl &, bool ok) { ends.append(ok); }, this);
        QVERIFY(helper->audioPlayer());
        QCOMPARE(helper->audioPlayer()->source(), fileUrl("tone.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(!ends.isEmpty(), 10000);
        QCOMPARE(ends.size(), 1);
        if (!ends.first() && QMediaDevices::defaultAudioOutput().isNull())
            QSKIP("no audio output on this machine: the backend refused to play");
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
