#pragma once

#include <QByteArray>

// Which of Qt's media back ends plays and decodes sound and video in this
// process. Qt picks GStreamer by default on this system, and Debian's
// GStreamer has no reader of the CAF files the audio helper records, so
// recordings could not be played back; Qt's FFmpeg back end reads them.
namespace MediaBackend {

// Chooses the FFmpeg back end, unless the environment already names one
// (QT_MEDIA_BACKEND) or Qt's FFmpeg plugin is not installed. Call it before
// the first media object; `main` calls it before the application object.
void prepareProcess();

// The back end chosen for this process ("ffmpeg", "gstreamer"), or empty
// when Qt is left to pick its default.
QByteArray chosen();

} // namespace MediaBackend
