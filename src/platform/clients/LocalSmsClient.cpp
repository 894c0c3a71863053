/*
 * Issues and checks SMS verification codes without a gateway. getVerificationCode stores a random
 * six-digit code with its send time under a zone-and-phone key and shows it in the info overlay.
 * commitVerificationCode checks the typed code against that entry, accepting the development code
 * as well, and removes the entry when it expires or is used. Both methods answer asynchronously
 * through Dispatch::async, passing an empty string on success and an error text otherwise.
 */
#include "LocalSmsClient.h"

#include "Clock.h"
#include "Dispatch.h"
#include "ProgressHUD.h"

#include <QRandomGenerator>
#include <QRegularExpression>

LocalSmsClient::LocalSmsClient(QObject *parent)
    : SmsClient(parent)
    , m_developmentCode(defaultDevelopmentCode())
{
}

QString LocalSmsClient::defaultDevelopmentCode()
{
    // A variable that is set but empty gives an empty development code, which
    // commitVerificationCode treats as switched off.
    if (qEnvironmentVariableIsSet("QX_SMS_DEVELOPMENT_CODE"))
        return qEnvironmentVariable("QX_SMS_DEVELOPMENT_CODE").trimmed();
    return QStringLiteral("123456");
}

void LocalSmsClient::registerApp(const QString &appKey, const QString &appSecret)
{
    Q_UNUSED(appSecret) // nothing to authenticate against here; never kept
    m_registered = true;
    // Calling this again replaces the stored key.
    m_appKey = appKey;
}

QString LocalSmsClient::keyFor(const QString &phone, const QString &zone)
{
    // Both parts are trimmed: phone " 13800000000 " with zone "86" gives "86-13800000000".
    return zone.trimmed() + QLatin1Char('-') + phone.trimmed();
}

void LocalSmsClient::getVerificationCode(const QString &phone, const QString &zone, Callback callback)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{5,15}$"));
    // The trimmed phone must be 5 to 15 digits, with no '+' or spaces; otherwise nothing is stored
    // and only the error is reported.
    if (!digits.match(phone.trimmed()).hasMatch()) {
        const QString error = badPhoneText();
        Dispatch::async(this, [callback, error] {
            if (callback)
                callback(error);
        });
        return;
    }
    // The upper bound is exclusive, so the code runs from 100000 to 999999 and always has six
    // digits.
    const QString code = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
    // A new request replaces the earlier code and resets its send time.
    m_sent.insert(keyFor(phone, zone), SentCode{code, Clock::nowSecs()});
    // No gateway: the member reads the code where the text message would be.
    ProgressHUD::showInfoWithStatus(QStringLiteral("短信验证码：%1").arg(code));
    Dispatch::async(this, [callback] {
        if (callback)
            callback(QString());
    });
}

void LocalSmsClient::commitVerificationCode(const QString &code, const QString &phone, const QString &zone,
                                            Callback callback)
{
    QString error;
    const QString typed = code.trimmed();
    const QString key = keyFor(phone, zone);
    auto sent = m_sent.find(key);
    // The checks run in this order: an empty code, then no code requested, then expiry, then a
    // match, so an empty entry never consumes a stored code.
    if (typed.isEmpty()) {
        error = emptyCodeText();
    } else if (sent == m_sent.end()) {
        error = noCodeText();
    } else if (Clock::nowSecs() - sent->sentAtSecs > CodeLifetimeSecs) {
        m_sent.erase(sent);
        error = expiredCodeText();
    } else if (typed == sent->code || (!m_developmentCode.isEmpty() && typed == m_developmentCode)) {
        m_sent.erase(sent); // a code serves once
    } else {
        // A wrong code leaves the stored entry in place, so the member can try again.
        error = wrongCodeText();
    }
    Dispatch::async(this, [callback, error] {
        if (callback)
            callback(error);
    });
}

QString LocalSmsClient::lastSentCode(const QString &phone, const QString &zone) const
{
    // With no entry, value() gives a default SentCode, whose code is empty.
    return m_sent.value(keyFor(phone, zone)).code;
}

QString LocalSmsClient::wrongCodeText()
{
    return QStringLiteral("验证码错误");
}

QString LocalSmsClient::expiredCodeText()
{
    return QStringLiteral("验证码已过期，请重新获取");
}

QString LocalSmsClient::noCodeText()
{
    return QStringLiteral("请先获取验证码");
}

QString LocalSmsClient::emptyCodeText()
{
    return QStringLiteral("请输入验证码");
}

QString LocalSmsClient::badPhoneText()
{
    return QStringLiteral("手机号码格式不正确");
}
