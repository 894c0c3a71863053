#pragma once

#include "SmsClient.h"

#include <QHash>

// SMS verification on this machine, which has no SMS gateway: a requested
// code is "sent" by showing it in the info overlay ("短信验证码：123456"), and
// checked here. A code is valid for 10 minutes and once. The development
// code (env QX_SMS_DEVELOPMENT_CODE; "123456" when unset; empty turns it off)
// is also accepted for any number that has asked for a code, so scripted
// runs need not read the overlay.
class LocalSmsClient : public SmsClient
{
    Q_OBJECT
public:
    explicit LocalSmsClient(QObject *parent = nullptr);

    void registerApp(const QString &appKey, const QString &appSecret) override;
    void getVerificationCode(const QString &phone, const QString &zone, Callback callback) override;
    void commitVerificationCode(const QString &code, const QString &phone, const QString &zone,
                                Callback callback) override;

    bool isRegistered() const { return m_registered; }
    QString appKey() const { return m_appKey; }

    QString developmentCode() const { return m_developmentCode; }
    void setDevelopmentCode(const QString &code) { m_developmentCode = code; }
    static QString defaultDevelopmentCode();
    static constexpr qint64 CodeLifetimeSecs = 600;

    // Test hook: the code last sent to zone + phone (empty when none).
    QString lastSentCode(const QString &phone, const QString &zone = QStringLiteral("86")) const;

    // Error texts.
    static QString wrongCodeText();   // "验证码错误"
    static QString expiredCodeText(); // "验证码已过期，请重新获取"
    static QString noCodeText();      // "请先获取验证码"
    static QString emptyCodeText();   // "请输入验证码"
    static QString badPhoneText();    // "手机号码格式不正确"

private:
    struct SentCode
    {
        QString code;
        qint64 sentAtSecs = 0;
    };
    static QString keyFor(const QString &phone, const QString &zone);

    bool m_registered = false;
    QString m_appKey;
    QString m_developmentCode;
    QHash<QString, SentCode> m_sent;
};
