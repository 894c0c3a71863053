#pragma once

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAudioOutput;
class QMediaPlayer;
class AudioRecorder;

// Records short voice clips to a file and plays audio files, telling the
// end of either through a callback with the file and whether it went well.
// A recording is linear PCM, 8-bit signed integer samples, 8,000 Hz, one
// channel, in a CAF file, at most 15 seconds long.
//
//   auto *helper = VLMAudioHelper::recordWithUrl({}, [](const QUrl &file, bool ok) { ... }, this);
//   ...
//   helper->stopRecording();
//   VLMAudioHelper::playWithUrl(helper->url(), [](const QUrl &, bool ok) { ... }, this);
class VLMAudioHelper : public QObject
{
    Q_OBJECT
public:
    using CompleteBlock = std::function<void(const QUrl &url, bool succeeded)>;
    static constexpr int kMaxRecordingMs = 15000;

    explicit VLMAudioHelper(QObject *parent = nullptr);
    ~VLMAudioHelper() override;

    static VLMAudioHelper *playWithUrl(const QUrl &url, CompleteBlock complete, QObject *owner = nullptr);
    static VLMAudioHelper *playWithUrl(const QUrl &url, QObject *owner = nullptr);
    static VLMAudioHelper *recordWithUrl(const QUrl &url, CompleteBlock complete, QObject *owner = nullptr);

    // Where a recording goes when no file is given: the caches directory,
    // the digest of "record" with ".caf".
    static QUrl defaultRecordingUrl();

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    CompleteBlock completeBlock;     // a recording ended
    CompleteBlock playCompleteBlock; // playing ended, or the file could not be opened

    // Made on first use. A file that cannot be opened gives null and tells
    // playCompleteBlock at once.
    QMediaPlayer *audioPlayer();
    // Made on first use, and then it is recording (for at most 15 s). Null,
    // and completeBlock told, when no recording can be made.
    AudioRecorder *audioRecorder();

    void play();
    // Keeps the callback first, so a file that cannot be opened tells it.
    void playWithCompleted(CompleteBlock complete);
    void stopPlaying();
    bool isPlaying() const;
    void record();
    void stopRecording();
    bool isRecording() const;
    // Removes the file at `url`.
    void clearData();

    // Where samples come from instead of the audio input, for the next recorder made.
    void setRecordingInput(QIODevice *input) { m_recordingInput = input; }

private:
    void playFinished(bool succeeded);
    void recordFinished(bool succeeded);

    QUrl m_url;
    QMediaPlayer *m_audioPlayer = nullptr;
    QAudioOutput *m_audioOutput = nullptr;
    AudioRecorder *m_audioRecorder = nullptr;
    QPointer<QIODevice> m_recordingInput;
    bool m_playReported = true;
};
