/*
 * Wraps a QMediaPlayer for playback and an AudioRecorder for capture. Each is made on first use
 * and parented to the helper, and the static factories parent the helper to the given owner. Each
 * path ends in a callback: playFinished reports playback through playCompleteBlock at most once
 * per play, guarded by m_playReported, and recordFinished forwards the recorder's finished signal
 * to completeBlock. Both paths share m_url, so a helper that recorded can play the same file.
 */
#include "VLMAudioHelper.h"

#include "AudioRecorder.h"
#include "StringExtension.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QStandardPaths>

VLMAudioHelper::VLMAudioHelper(QObject *parent)
    : QObject(parent)
{
    // Playing and recording share the default devices here; there is no
    // session category to set.
}

VLMAudioHelper::~VLMAudioHelper() = default;

VLMAudioHelper *VLMAudioHelper::playWithUrl(const QUrl &url, CompleteBlock complete, QObject *owner)
{
    auto *helper = new VLMAudioHelper(owner);
    helper->m_url = url;
    // The callback is set before play(), so a file that cannot be opened reports to it.
    helper->playCompleteBlock = std::move(complete);
    helper->play();
    return helper;
}

VLMAudioHelper *VLMAudioHelper::playWithUrl(const QUrl &url, QObject *owner)
{
    return playWithUrl(url, {}, owner);
}

VLMAudioHelper *VLMAudioHelper::recordWithUrl(const QUrl &url, CompleteBlock complete, QObject *owner)
{
    auto *helper = new VLMAudioHelper(owner);
    helper->m_url = url;
    helper->completeBlock = std::move(complete);
    helper->record();
    return helper;
}

QUrl VLMAudioHelper::defaultRecordingUrl()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The name is fixed, so every recording made without a url overwrites the same file.
    return QUrl::fromLocalFile(
        QDir(caches).filePath(StringExtension::md5String16(QStringLiteral("record")) + QStringLiteral(".caf")));
}

QMediaPlayer *VLMAudioHelper::audioPlayer()
{
    if (m_audioPlayer)
        return m_audioPlayer;
    const QFileInfo file(m_url.isLocalFile() ? m_url.toLocalFile() : QString());
    // A remote url, a missing or unreadable file, or an empty one gives null, and no player is
    // made.
    if (!file.isFile() || !file.isReadable() || file.size() == 0) {
        if (playCompleteBlock)
            playCompleteBlock(m_url, false);
        return nullptr;
    }
    m_audioPlayer = new QMediaPlayer(this);
    m_audioOutput = new QAudioOutput(this);
    m_audioPlayer->setAudioOutput(m_audioOutput);
    m_audioPlayer->setLoops(1);
    connect(m_audioPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // One failure may bring both a status and an error; m_playReported keeps the callback to a
        // single call.
        if (status == QMediaPlayer::EndOfMedia)
            playFinished(true);
        else if (status == QMediaPlayer::InvalidMedia)
            playFinished(false);
    });
    connect(m_audioPlayer, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &) {
        if (error != QMediaPlayer::NoError)
            playFinished(false);
    });
    m_audioPlayer->setSource(m_url);
    return m_audioPlayer;
}

void VLMAudioHelper::play()
{
    QMediaPlayer *player = audioPlayer();
    if (!player || player->playbackState() == QMediaPlayer::PlayingState)
        return;
    // Re-armed on each start so that the end of this play gets reported.
    m_playReported = false;
    player->play();
}

void VLMAudioHelper::playWithCompleted(CompleteBlock complete)
{
    playCompleteBlock = std::move(complete);
    play();
}

void VLMAudioHelper::stopPlaying()
{
    if (m_audioPlayer && m_audioPlayer->playbackState() == QMediaPlayer::PlayingState) {
        // Stopped on purpose: no end to report.
        m_playReported = true;
        m_audioPlayer->stop();
    }
}

bool VLMAudioHelper::isPlaying() const
{
    return m_audioPlayer && m_audioPlayer->playbackState() == QMediaPlayer::PlayingState;
}

void VLMAudioHelper::playFinished(bool succeeded)
{
    if (m_playReported)
        return;
    m_playReported = true;
    if (playCompleteBlock)
        playCompleteBlock(m_url, succeeded);
}

AudioRecorder *VLMAudioHelper::audioRecorder()
{
    if (m_audioRecorder)
        return m_audioRecorder;
    if (m_url.isEmpty())
        m_url = defaultRecordingUrl();
    auto *recorder = new AudioRecorder(m_url, this);
    if (m_recordingInput)
        recorder->setInputDevice(m_recordingInput);
    connect(recorder, &AudioRecorder::finished, this, &VLMAudioHelper::recordFinished);
    // Creating the recorder also starts it; on failure it is deleted, m_audioRecorder stays null
    // and the next call tries again.
    if (!recorder->recordForDuration(kMaxRecordingMs)) {
        delete recorder;
        recordFinished(false);
        return nullptr;
    }
    m_audioRecorder = recorder;
    return recorder;
}

void VLMAudioHelper::record()
{
    AudioRecorder *recorder = audioRecorder();
    // A recorder that has already ended restarts into the same file, truncating it.
    if (recorder && !recorder->isRecording())
        recorder->recordForDuration(kMaxRecordingMs);
}

void VLMAudioHelper::stopRecording()
{
    AudioRecorder *recorder = audioRecorder();
    if (recorder && recorder->isRecording())
        recorder->stop();
}

bool VLMAudioHelper::isRecording() const
{
    return m_audioRecorder && m_audioRecorder->isRecording();
}

void VLMAudioHelper::recordFinished(bool succeeded)
{
    if (completeBlock)
        completeBlock(m_url, succeeded);
}

void VLMAudioHelper::clearData()
{
    // Only a local file that exists is removed; the url stays set.
    if (m_url.isLocalFile() && QFileInfo::exists(m_url.toLocalFile()))
        QFile::remove(m_url.toLocalFile());
}
