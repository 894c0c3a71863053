#include "MediaBackend.h"

#include <QDir>
#include <QLibraryInfo>
#include <QtGlobal>

#include <algorithm>

namespace {

constexpr char kVariable[] = "QT_MEDIA_BACKEND";

bool ffmpegPluginInstalled()
{
    // Names compared by hand: a wildcard filter would compile a regular
    // expression, a cost every start would pay before its first paint.
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia"));
    const QStringList names = plugins.entryList(QDir::Files);
    return std::any_of(names.cbegin(), names.cend(),
                       [](const QString &name) { return name.contains(QLatin1String("ffmpegmediaplugin")); });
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
