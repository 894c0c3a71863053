/*
 * Sends and checks text-message codes with signed POSTs and judges each answer with the nonZero
 * rule. A positive status gives the callback an empty text; anything else gives the service's
 * message or "验证码错误". After a successful check, a nonempty "proof" from the reply goes to
 * QXNetworkingApi::setSmsProof before the callback runs, so the next request that spends a proof
 * carries it.
 */
#include "ServiceSmsClient.h"

#include "QXNetworkingApi.h"
#include "ReplyEnvelope.h"
#include "ReplyRule.h"

namespace {
// Success (an empty text) when the service says done, otherwise its words.
void answer(const SmsClient::Callback &callback, const QJsonObject &reply)
{
    if (!callback)
        return;
    // Only Done counts as success, so a negative status that ends a session also reaches the
    // caller as a refusal text.
    if (ReplyRule::nonZero().judge(reply) == ReplyRule::Verdict::Done) {
        callback(QString());
        return;
    }
    const QString msg = ReplyEnvelope::msg(reply);
    // An empty message becomes a fixed text, so a refusal is never empty and cannot be mistaken
    // for success.
    callback(msg.isEmpty() ? QStringLiteral("验证码错误") : msg);
}
} // namespace

ServiceSmsClient::ServiceSmsClient(QObject *parent)
    : SmsClient(parent)
{
}

void ServiceSmsClient::registerApp(const QString &appKey, const QString &appSecret)
{
    Q_UNUSED(appKey)
    Q_UNUSED(appSecret)
}

void ServiceSmsClient::getVerificationCode(const QString &phone, const QString &zone, Callback callback)
{
    // The phone number is sent under the parameter name "code".
    QXNetworkingApi::POST(
        QStringLiteral("sms/sendCode"), {{QStringLiteral("code"), phone}, {QStringLiteral("zone"), zone}},
        [callback](QNetworkReply *, const QJsonObject &reply) { answer(callback, reply); },
        [callback](QNetworkReply *, const QString &message) {
            if (callback)
                callback(message);
        });
}

void ServiceSmsClient::commitVerificationCode(const QString &code, const QString &phone, const QString &zone,
                                                Callback callback)
{
    QXNetworkingApi::POST(
        QStringLiteral("sms/commitCode"),
        {{QStringLiteral("code"), phone}, {QStringLiteral("zone"), zone}, {QStringLiteral("verityCode"), code}},
        [callback](QNetworkReply *, const QJsonObject &reply) {
            // The proof that this client checked the code; the password
            // request the form sends next spends it.
            const QString proof = reply.value(QStringLiteral("proof")).toString();
            // The proof is kept only for a check the service accepted. An empty proof is skipped,
            // because setSmsProof would treat it as dropping any proof already held.
            if (ReplyRule::nonZero().judge(reply) == ReplyRule::Verdict::Done && !proof.isEmpty())
                QXNetworkingApi::setSmsProof(proof);
            // The callback runs after the proof is stored, so a request it starts at once already
            // has the proof.
            answer(callback, reply);
        },
        [callback](QNetworkReply *, const QString &message) {
            // Network failures skip the proof and pass the networking message through unchanged.
            if (callback)
                callback(message);
        });
}
