#pragma once

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "QXStringExtension.h"
#include "UserDefaults.h"
#include "VLMUser.h"
#include "VLMUserManager.h"

#include <QJsonObject>
#include <QtTest>

// Logs a demo member in against the running local service the way the login
// screen stores a session: the record from "result" with the reply's token,
// and the phone number under "code".
inline bool logInDemoMember(const QString &code, const QString &password = QStringLiteral("abc123"))
{
    bool done = false;
    bool ok = false;
    QXNetworkingApi::POST(
        QStringLiteral("user/judgeUserBycp"),
        {{QStringLiteral("code"), code}, {QStringLiteral("pwd"), QXStringExtension::md5String16(password)}},
        [&](QNetworkReply *, const QJsonObject &reply) {
            done = true;
            if (reply.value(QStringLiteral("status")).toInt() != 1)
                return;
            VLMUser user = QXJsonRecord::fromJson<VLMUser>(reply.value(QStringLiteral("result")).toObject());
            user.token = reply.value(QStringLiteral("token")).toString();
            user.isSetPwd = reply.value(QStringLiteral("isSetPwd")).toBool();
            ok = VLMUserManager::saveUser(user);
            UserDefaults::standard()->setObject(code, QStringLiteral("code"));
        },
        [&](QNetworkReply *, const QString &) { done = true; });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ok;
}
