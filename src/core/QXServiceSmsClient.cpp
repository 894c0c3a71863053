/*
 * Sends and checks text-message codes with two signed POSTs and turns each answer into one
 * callback text: empty for success, otherwise the service's message, or "验证码错误" when that message
 * is empty. A network failure passes the networking client's own message straight through. A
 * successful check stores no proof here.
 */
#include "QXServiceSmsClient.h"

#include "QXNetworkingApi.h"
#include "VLMReplyEnvelope.h"

namespace {
// Success (an empty text) when the service says done, otherwise its words.
void answer(const SmsClient::Callback &callback, const QJsonObject &reply)
{
    if (!callback)
        return;
    // A status of 1 or more counts as done; 0 and any negative status fall through to the message.
    if (VLMReplyEnvelope::status(reply) >= 1) {
        callback(QString());
        return;
    }
    const QString msg = VLMReplyEnvelope::msg(reply);
    // An absent or empty message still gives the caller a nonempty refusal text.
    callback(msg.isEmpty() ? QStringLiteral("验证码错误") : msg);
}
} // namespace

QXServiceSmsClient::QXServiceSmsClient(QObject *parent)
    : SmsClient(parent)
{
}

void QXServiceSmsClient::registerApp(const QString &appKey, const QString &appSecret)
{
    // Both values are ignored, so calling this is optional.
    Q_UNUSED(appKey)
    Q_UNUSED(appSecret)
}

void QXServiceSmsClient::getVerificationCode(const QString &phone, const QString &zone, Callback callback)
{
    // The phone number goes under the parameter name "code". No owner is passed, so only the
    // global cancel() stops this request.
    QXNetworkingApi::POST(
        QStringLiteral("sms/sendCode"), {{QStringLiteral("code"), phone}, {QStringLiteral("zone"), zone}},
        [callback](QNetworkReply *, const QJsonObject &reply) { answer(callback, reply); },
        [callback](QNetworkReply *, const QString &message) {
            if (callback)
                callback(message);
        });
}

void QXServiceSmsClient::commitVerificationCode(const QString &code, const QString &phone, const QString &zone,
                                                Callback callback)
{
    // The typed code travels as "verityCode" next to the phone number under "code"; any "proof" in
    // the reply is not kept.
    QXNetworkingApi::POST(
        QStringLiteral("sms/commitCode"),
        {{QStringLiteral("code"), phone}, {QStringLiteral("zone"), zone}, {QStringLiteral("verityCode"), code}},
        [callback](QNetworkReply *, const QJsonObject &reply) { answer(callback, reply); },
        [callback](QNetworkReply *, const QString &message) {
            if (callback)
                callback(message);
        });
}
