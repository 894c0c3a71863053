/*
 * Reads the signing key, preferring a non-empty QX_PRIVATE_KEY environment value, and the built-in
 * application version.
 */
#include "WireSettings.h"

#include "QXBuildConfig.h"

#include <QtGlobal>

QString WireSettings::privateKey()
{
    const QByteArray fromEnv = qgetenv("QX_PRIVATE_KEY");
    return fromEnv.isEmpty() ? QString::fromUtf8(QXBuildConfig::privateKey) : QString::fromUtf8(fromEnv);
}

QString WireSettings::appVersion()
{
    return QString::fromUtf8(QXBuildConfig::appVersion);
}
