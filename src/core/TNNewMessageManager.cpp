#include "TNNewMessageManager.h"
#include "ReplyRule.h"

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "UserDefaults.h"
#include "VLMUserManager.h"

#include <QJsonObject>

QString TNNewMessageManager::countKey()
{
    return QStringLiteral("newMsgCount");
}

void TNNewMessageManager::getNewMessageCount(std::function<void()> finished)
{
    const qint64 userId = VLMUserManager::defaultUserManager()->requestUserId();
    QXNetworkingApi::GET(
        QStringLiteral("message/findNewsCount?userId=%1").arg(userId),
        [finished](QNetworkReply *, const QJsonObject &reply) {
            store(reply);
            if (finished)
                finished();
        },
        [finished](QNetworkReply *, const QString &) {
            if (finished)
                finished();
        });
}

void TNNewMessageManager::store(const QJsonObject &reply)
{
    if (ReplyRule::nonZero().judge(reply) != ReplyRule::Verdict::Done)
        return;
    // A count that is no number (null, a word, an object) would only wipe the
    // one the member saw last.
    const QVariant count = QXJsonRecord::valueAs<QVariant>(reply.value(QStringLiteral("result")));
    if (!count.isValid() || count.typeId() == QMetaType::Bool)
        return;
    UserDefaults *defaults = UserDefaults::standard();
    defaults->setObject(count.toLongLong(), countKey());
    defaults->synchronize();
}
