#pragma once

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "QXStringExtension.h"
#include "VLMUser.h"
#include "VLMUserManager.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

// Logs a demo member in through the service, as the login screen does, and
// keeps the session; answers the stored record (nothing when refused).
inline std::optional<VLMUser> signInForTest(const QString &phone, const QString &password)
{
    QJsonObject answer;
    bool done = false;
    QEventLoop loop;
    QXNetworkingApi::POST(
        QStringLiteral("user/judgeUserBycp"),
        {{QStringLiteral("code"), phone}, {QStringLiteral("pwd"), QXStringExtension::md5String16(password)}},
        [&](QNetworkReply *, const QJsonObject &reply) {
            answer = reply;
            done = true;
            loop.quit();
        },
        [&](QNetworkReply *, const QString &) {
            done = true;
            loop.quit();
        });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    if (answer.value(QStringLiteral("status")).toInt() < 1)
        return std::nullopt;
    VLMUser user = QXJsonRecord::fromJson<VLMUser>(answer.value(QStringLiteral("result")).toObject());
    user.token = answer.value(QStringLiteral("token")).toString();
    if (answer.contains(QStringLiteral("isSetPwd")))
        user.isSetPwd = answer.value(QStringLiteral("isSetPwd")).toVariant().toBool();
    VLMUserManager::saveUser(user);
    return user;
}
