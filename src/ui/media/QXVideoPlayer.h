#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QAbstractButton;
class QMediaPlayer;
class QVideoWidget;

// A black 200 by 200 view, centred on the screen, that plays a video. It
// stays until dismiss(), or until the end of playback once addNotification()
// has been called.
class QXVideoPlayer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSide = 200;

    QXVideoPlayer(const QRect &frame, const QUrl &url, QWidget *parent = nullptr);
    ~QXVideoPlayer() override;

    // A player view over the key window, playing `url` already.
    static QXVideoPlayer *videoPlayerWithUrl(const QUrl &url);

    QUrl url() const { return m_url; }
    // Made on first use for `url`.
    QMediaPlayer *player();
    QVideoWidget *videoView() const { return m_videoView; }

    // Into the key window, on top.
    void show();
    void dismiss();
    // From now on the end of playback dismisses the view.
    void addNotification();
    // A play/pause button's action: paused plays (image "player_pause"),
    // playing at normal speed pauses (image "player_play").
    void playClick(QAbstractButton *sender);
    // The player's rate: 0 while not playing, else its speed.
    qreal rate() const;

private:
    void setupUI();
    void playbackFinished();

    QUrl m_url;
    QMediaPlayer *m_player = nullptr;
    QVideoWidget *m_videoView = nullptr;
    bool m_dismissAtEnd = false;
};
