/*
 * A fixed-size widget that shows a QVideoWidget and owns the one QMediaPlayer feeding it, which
 * setupUI makes at once through player(). videoPlayerWithUrl centres the widget on the main
 * screen, reparents it into the key window through show() and starts playback. The player's
 * EndOfMedia status calls playbackFinished, which dismisses the view only after addNotification.
 */
#include "QXVideoPlayer.h"

#include "Images.h"
#include "PhoneWindow.h"

#include <QAbstractButton>
#include <QMediaPlayer>
#include <QVideoWidget>

QXVideoPlayer::QXVideoPlayer(const QRect &frame, const QUrl &url, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
{
    setObjectName(QStringLiteral("videoPlayer"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps the black background on this widget alone, and WA_StyledBackground
    // lets a plain QWidget paint it.
    setStyleSheet(QStringLiteral("#videoPlayer { background: black; }"));
    setGeometry(frame);
    setupUI();
}

QXVideoPlayer::~QXVideoPlayer()
{
    // Playback is stopped before the child player is destroyed along with the widget.
    if (m_player)
        m_player->stop();
}

QXVideoPlayer *QXVideoPlayer::videoPlayerWithUrl(const QUrl &url)
{
    const QRect screen = PhoneWindow::mainScreenBounds();
    auto *view =
        new QXVideoPlayer(QRect((screen.width() - kSide) / 2, (screen.height() - kSide) / 2, kSide, kSide), url);
    view->show();
    view->player()->play();
    return view;
}

QMediaPlayer *QXVideoPlayer::player()
{
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_player->setVideoOutput(m_videoView);
        m_player->setSource(m_url);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                playbackFinished();
        });
    }
    return m_player;
}

void QXVideoPlayer::setupUI()
{
    m_videoView = new QVideoWidget(this);
    m_videoView->setObjectName(QStringLiteral("videoLayer"));
    m_videoView->setAspectRatioMode(Qt::KeepAspectRatio);
    m_videoView->setStyleSheet(QStringLiteral("background: black;"));
    m_videoView->setGeometry(rect());
    player();
}

void QXVideoPlayer::show()
{
    if (PhoneWindow *window = PhoneWindow::keyWindow()) {
        setParent(window);
        raise();
    }
    QWidget::show();
}

void QXVideoPlayer::dismiss()
{
    // Hidden at once and gone on the next turn; never made a window of its own.
    hide();
    deleteLater();
}

void QXVideoPlayer::addNotification()
{
    m_dismissAtEnd = true;
}

void QXVideoPlayer::playbackFinished()
{
    if (m_dismissAtEnd)
        dismiss();
}

qreal QXVideoPlayer::rate() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState ? m_player->playbackRate() : 0.0;
}

void QXVideoPlayer::playClick(QAbstractButton *sender)
{
    // A rate other than 0 or 1 leaves both the player and the icon as they are.
    const qreal current = rate();
    if (current == 0.0) {
        if (sender)
            sender->setIcon(QIcon(Images::pixmapNamed(QStringLiteral("player_pause"))));
        player()->play();
    } else if (current == 1.0) {
        player()->pause();
        if (sender)
            sender->setIcon(QIcon(Images::pixmapNamed(QStringLiteral("player_play"))));
    }
}
