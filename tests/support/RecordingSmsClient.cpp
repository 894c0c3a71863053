/*
 * Records each call, and answers both verification requests synchronously inside the call, before
 * it returns. An empty QString means success, any other text is the error. The texts come from
 * m_requestError, m_acceptedCode and m_commitError, so set them before the call they should
 * affect.
 */
#include "RecordingSmsClient.h"

RecordingSmsClient::RecordingSmsClient(QObject *parent)
    : SmsClient(parent)
{
}

void RecordingSmsClient::registerApp(const QString &appKey, const QString &appSecret)
{
    m_calls << RecordedCall{QStringLiteral("registerApp"), {appKey, appSecret}};
}

void RecordingSmsClient::getVerificationCode(const QString &phone, const QString &zone, Callback callback)
{
    m_calls << RecordedCall{QStringLiteral("getVerificationCode"), {phone, zone}};
    if (callback)
        callback(m_requestError);
}

void RecordingSmsClient::commitVerificationCode(const QString &code, const QString &phone, const QString &zone,
                                                Callback callback)
{
    m_calls << RecordedCall{QStringLiteral("commitVerificationCode"), {code, phone, zone}};
    if (callback)
        callback(code == m_acceptedCode ? QString() : m_commitError);
}
