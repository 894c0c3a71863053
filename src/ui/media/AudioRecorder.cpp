/*
 * Captures 8-bit mono samples at 8 kHz from the default audio input, or from a device given by
 * setInputDevice, and streams them into a CAF file. record() writes cafHeader() with an open-ended
 * data size. Each readyRead from the input is then drained by readAvailable, flipped to signed and
 * appended, with the byte count kept in m_dataBytes. end() is the single exit for both success and
 * write failure: it tears down the source, patches the real data size into the header at
 * kDataSizeOffset and emits finished. recordForDuration adds a timer tagged with m_generation, so
 * that timer can stop only the recording it started.
 */
#include "AudioRecorder.h"

#include "Dispatch.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QtEndian>

#include <cstring>

namespace {
// Offsets into cafHeader(): the data chunk's 64-bit size.
constexpr qint64 kDataSizeOffset = 8 + 12 + 32 + 4;
// The edit count opens the data chunk's body, so the chunk size written at the end counts these 4
// bytes as well as the samples.
constexpr qint64 kEditCountBytes = 4;

void appendBig32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void appendBig64(QByteArray &out, quint64 v)
{
    char b[8];
    qToBigEndian(v, b);
    out.append(b, 8);
}
} // namespace

AudioRecorder::AudioRecorder(const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_url(url)
{
}

AudioRecorder::~AudioRecorder()
{
    // Gone mid-recording: nobody is left to tell, the file keeps what it has.
    if (m_source)
        m_source->stop();
    // The header's data size stays -1, and finished is never emitted.
    m_file.close();
}

QAudioFormat AudioRecorder::recordingFormat()
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::UInt8);
    return format;
}

void AudioRecorder::setInputDevice(QIODevice *input)
{
    m_givenInput = input;
}

QByteArray AudioRecorder::cafHeader()
{
    QByteArray out;
    out.append("caff", 4);
    out.append('\0').append('\1'); // version 1
    out.append('\0').append('\0'); // flags
    // Audio description: sample rate (64-bit float), 'lpcm', flags 0 (integer
    // samples, which CAF takes as signed; a byte has no order to flag), 1 byte
    // a packet, 1 frame a packet, 1 channel, 8 bits.
    out.append("desc", 4);
    // The description chunk's body is 32 bytes: the 8-byte rate and six 4-byte fields.
    appendBig64(out, 32);
    double rate = kSampleRate;
    quint64 rateBits = 0;
    // The rate goes in as the bit pattern of a 64-bit float, copied rather than converted, then
    // written big-endian like every other field.
    std::memcpy(&rateBits, &rate, sizeof rate);
    appendBig64(out, rateBits);
    out.append("lpcm", 4);
    appendBig32(out, 0);
    appendBig32(out, 1);
    appendBig32(out, 1);
    appendBig32(out, 1);
    appendBig32(out, 8);
    // The data chunk: its size is unknown (-1) until the recording ends, then
    // the edit count and the samples.
    out.append("data", 4);
    appendBig64(out, quint64(-1));
    appendBig32(out, 0);
    return out;
}

bool AudioRecorder::record()
{
    // A second call while recording changes nothing and still reports success.
    if (m_recording)
        return true;
    m_error.clear();
    if (!m_url.isLocalFile()) {
        m_error = QStringLiteral("not a local file: %1").arg(m_url.toString());
        return false;
    }
    const QString path = m_url.toLocalFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_file.setFileName(path);
    // Truncate discards any earlier recording at the same path.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) || m_file.write(cafHeader()) < 0) {
        m_error = m_file.errorString();
        m_file.close();
        return false;
    }
    m_dataBytes = 0;
    // A given input is used as it is, with no format check, and no audio source is made.
    if (m_givenInput) {
        m_input = m_givenInput;
    } else {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull() || !device.isFormatSupported(recordingFormat())) {
            m_error = device.isNull() ? QStringLiteral("no audio input")
                                      : QStringLiteral("the audio input refuses 8-bit mono at 8 kHz");
            m_file.close();
            // The header already written is removed, so a failed start leaves no file behind.
            m_file.remove();
            return false;
        }
        m_source = new QAudioSource(device, recordingFormat(), this);
        m_input = m_source->start();
        if (!m_input) {
            m_error = QStringLiteral("the audio input did not start");
            delete m_source;
            m_source = nullptr;
            m_file.close();
            m_file.remove();
            return false;
        }
    }
    connect(m_input, &QIODevice::readyRead, this, &AudioRecorder::readAvailable);
    m_recording = true;
    ++m_generation;
    return true;
}

bool AudioRecorder::recordForDuration(int ms)
{
    if (!record())
        return false;
    const quint64 generation = m_generation;
    Dispatch::after(ms, this, [this, generation] {
        // A timer from an earlier recording that was stopped and then restarted finds a newer
        // generation and leaves the current recording running.
        if (m_recording && generation == m_generation)
            stop();
    });
    return true;
}

QByteArray AudioRecorder::signedSamples(QByteArray unsignedSamples)
{
    for (char &sample : unsignedSamples)
        sample = char(quint8(sample) ^ 0x80);
    return unsignedSamples;
}

void AudioRecorder::readAvailable()
{
    if (!m_recording || !m_input)
        return;
    const QByteArray samples = signedSamples(m_input->readAll());
    if (samples.isEmpty())
        return;
    // A short or failed write ends the recording as failed, keeping the file's error text.
    if (m_file.write(samples) != samples.size()) {
        m_error = m_file.errorString();
        end(false);
        return;
    }
    m_dataBytes += samples.size();
}

void AudioRecorder::stop()
{
    if (!m_recording)
        return;
    // Drains samples that are already buffered so they land in the file before its size is
    // patched; this drain may itself end the recording on a write failure, hence the second check.
    readAvailable();
    if (m_recording)
        end(true);
}

void AudioRecorder::end(bool succeeded)
{
    m_recording = false;
    if (m_input)
        disconnect(m_input, nullptr, this, nullptr);
    if (m_source) {
        m_source->stop();
        // Deleted later rather than at once, since end can run from readAvailable while the
        // source's device is still emitting readyRead.
        m_source->deleteLater();
        m_source = nullptr;
    }
    m_input = nullptr;
    if (succeeded) {
        // The data chunk's size: the edit count and the samples.
        char size[8];
        // Example: 1,000 sample bytes give a size of 1,004, written big-endian over the -1 at byte
        // 56 (8 + 12 + 32 + 4).
        qToBigEndian(quint64(m_dataBytes + kEditCountBytes), size);
        succeeded = m_file.seek(kDataSizeOffset) && m_file.write(size, 8) == 8 && m_file.flush();
        if (!succeeded)
            m_error = m_file.errorString();
    }
    m_file.close();
    emit finished(succeeded);
}
