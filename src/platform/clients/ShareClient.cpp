/*
 * Gives the member-facing name of a share platform; any other value yields an empty string.
 */
#include "ShareClient.h"

QString ShareClient::platformName(SharePlatform platform)
{
    switch (platform) {
    case SharePlatform::WeChat: return QStringLiteral("微信");
    case SharePlatform::QQ: return QStringLiteral("QQ");
    case SharePlatform::SinaWeibo: return QStringLiteral("微博");
    }
    return {};
}
