/*
 * Resolves service settings from environment variables, falling back to values fixed at build
 * time, and derives the server root and the push address from the service root.
 */
#include "QXConfig.h"

#include "QXBuildConfig.h"
#include "WireSettings.h"

#include <QtGlobal>
#include <QUrl>

namespace {
QString setting(const char *env, const char *builtIn)
{
    const QByteArray value = qgetenv(env);
    // A variable that is unset and one set to an empty value both fall back to the built-in value.
    return value.isEmpty() ? QString::fromUtf8(builtIn) : QString::fromUtf8(value);
}
} // namespace

QString QXConfig::serviceRoot()
{
    return setting("QX_SERVICE_ROOT", QXBuildConfig::serviceRoot);
}

QString QXConfig::serverRoot()
{
    QString root = serviceRoot();
    const QString tail = QStringLiteral("VelmoraFine/");
    if (root.endsWith(tail))
        root.chop(tail.size());
    return root;
}

QString QXConfig::pushUrl()
{
    const QByteArray fromEnv = qgetenv("QX_PUSH_URL");
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    const QUrl root(serviceRoot());
    QUrl push;
    push.setScheme(root.scheme() == QLatin1String("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
    push.setHost(root.host());
    push.setPort(root.port(root.scheme() == QLatin1String("http") ? 80 : 443) + 1);
    push.setPath(QStringLiteral("/push"));
    return push.toString();
}

QString QXConfig::privateKey()
{
    return WireSettings::privateKey();
}

QString QXConfig::caCertificatePath()
{
    return setting("QX_CA_CERTIFICATE", QXBuildConfig::caCertificate);
}

QString QXConfig::appVersion()
{
    return WireSettings::appVersion();
}
