#pragma once

#include <QAudioFormat>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QAudioSource;
class QIODevice;

// Records linear PCM from the default audio input into a CAF file: 8-bit
// signed integer samples, 8,000 Hz, one channel. The input delivers 8-bit
// unsigned samples; CAF knows no unsigned integer samples, so each one is
// written with its top bit flipped (0x80, silence, becomes 0). The file is
// complete (its data size written) once recording ends, by stop() or by the
// time limit.
//
//   auto *rec = new AudioRecorder(fileUrl, this);
//   connect(rec, &AudioRecorder::finished, this, [](bool ok) { ... });
//   rec->recordForDuration(15000);
class AudioRecorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSampleRate = 8000;

    explicit AudioRecorder(const QUrl &url, QObject *parent = nullptr);
    ~AudioRecorder() override;

    // The format the input delivers.
    static QAudioFormat recordingFormat();
    // Where the samples come from instead of the audio input (tests, or an
    // input of the caller's); must deliver the recording format.
    void setInputDevice(QIODevice *input);

    QUrl url() const { return m_url; }
    bool isRecording() const { return m_recording; }
    // Starts recording (false when the file or the input cannot be opened).
    bool record();
    // The same, ending by itself after `ms` (on the application clock).
    bool recordForDuration(int ms);
    // Ends the recording: finished(true) once the file is complete.
    void stop();
    // The input's unsigned samples as the file holds them: signed.
    static QByteArray signedSamples(QByteArray unsignedSamples);
    // Bytes of samples written so far.
    qint64 sampleBytes() const { return m_dataBytes; }
    QString errorString() const { return m_error; }

    // The CAF header for 8-bit signed integer mono at 8 kHz (the file header
    // and the audio description chunk), then the data chunk's header.
    static QByteArray cafHeader();

signals:
    void finished(bool succeeded);

private:
    void readAvailable();
    void end(bool succeeded);

    QUrl m_url;
    QFile m_file;
    QPointer<QIODevice> m_input;
    QPointer<QIODevice> m_givenInput;
    QAudioSource *m_source = nullptr;
    qint64 m_dataBytes = 0;
    quint64 m_generation = 0;
    bool m_recording = false;
    QString m_error;
};
