#include "MediaBackend.h"

#include <QDir>
#include <QLibraryInfo>
#include <QtGlobal>

namespace {

constexpr char kVariable[] = "QT_MEDIA_BACKEND";

bool ffmpegPluginInstalled()
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia"));
    return !plugins.entryList({QStringLiteral("*ffmpegmediaplugin*")}, QDir::Files).isEmpty();
}

} // namespace

void MediaBackend::prepareProcess()
{
    if (qEnvironmentVariableIsSet(kVariable) || !ffmpegPluginInstalled())
        return;
    qputenv(kVariable, "ffmpeg");
}

QByteArray MediaBackend::chosen()
{
    return qgetenv(kVariable);
}
