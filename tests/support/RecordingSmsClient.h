#pragma once

#include "RecordedCall.h"
#include "SmsClient.h"

// Test double: records calls and answers at once: getVerificationCode with
// success, commitVerificationCode with success when the code equals
// acceptedCode() ("123456" by default), else with commitErrorText().
class RecordingSmsClient : public SmsClient
{
    Q_OBJECT
public:
    explicit RecordingSmsClient(QObject *parent = nullptr);

    void registerApp(const QString &appKey, const QString &appSecret) override;
    void getVerificationCode(const QString &phone, const QString &zone, Callback callback) override;
    void commitVerificationCode(const QString &code, const QString &phone, const QString &zone,
                                Callback callback) override;

    // registerApp args: key, secret; getVerificationCode: phone, zone;
    // commitVerificationCode: code, phone, zone.
    QList<RecordedCall> calls() const { return m_calls; }
    QStringList callNames() const { return recordedCallNames(m_calls); }
    void clear() { m_calls.clear(); }

    QString acceptedCode() const { return m_acceptedCode; }
    void setAcceptedCode(const QString &code) { m_acceptedCode = code; }
    QString commitErrorText() const { return m_commitError; }
    void setCommitErrorText(const QString &text) { m_commitError = text; }
    // Text getVerificationCode answers with (empty: success).
    void setRequestErrorText(const QString &text) { m_requestError = text; }

private:
    QList<RecordedCall> m_calls;
    QString m_acceptedCode = QStringLiteral("123456");
    QString m_commitError = QStringLiteral("验证码错误");
    QString m_requestError;
};
