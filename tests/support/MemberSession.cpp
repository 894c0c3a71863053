/*
 * Logs a demo member in against the running service through the client's own networking API,
 * blocking on a local event loop for up to 10 s. When no password is given, the member's password
 * is taken from the demo data. A reply with status 1 is turned into a user record, completed with
 * the token and password flag, saved through the user manager, and the phone number is stored in
 * user defaults.
 */
#include "MemberSession.h"

#include "DemoData.h"
#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "StringExtension.h"
#include "UserDefaults.h"
#include "VLMUserManager.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

std::optional<VLMUser> MemberSession::logIn(const QString &phone, const QString &password)
{
    QString typed = password;
    // The first demo member whose code matches the phone supplies the password; without a match,
    // an empty password is sent.
    for (const DemoData::Member &member : DemoData::members()) {
        if (typed.isEmpty() && member.code == phone)
            typed = member.password;
    }
    QJsonObject answer;
    bool done = false;
    QEventLoop loop;
    QXNetworkingApi::POST(
        QStringLiteral("user/judgeUserBycp"),
        {{QStringLiteral("code"), phone}, {QStringLiteral("pwd"), StringExtension::md5String16(typed)}},
        [&](QNetworkReply *, const QJsonObject &reply) {
            answer = reply;
            done = true;
            loop.quit();
        },
        [&](QNetworkReply *, const QString &) {
            done = true;
            loop.quit();
        });
    // The timer belongs to the loop, so it only quits this loop, after 10 s.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // Skips the loop if a callback already ran during POST.
    if (!done)
        loop.exec();
    if (answer.value(QStringLiteral("status")).toInt() != 1)
        return std::nullopt;
    VLMUser user = QXJsonRecord::fromJson<VLMUser>(answer.value(QStringLiteral("result")).toObject());
    user.token = answer.value(QStringLiteral("token")).toString();
    user.isSetPwd = answer.value(QStringLiteral("isSetPwd")).toBool();
    // A record that cannot be saved counts as a failed login.
    if (!VLMUserManager::saveUser(user))
        return std::nullopt;
    UserDefaults::standard()->setObject(phone, QStringLiteral("code"));
    return user;
}
