#pragma once

#include <functional>
#include <QObject>
#include <QString>

// The SMS verification client: sends a code by text message and checks a
// typed code.
class SmsClient : public QObject
{
    Q_OBJECT
public:
    // Empty text: success; otherwise the text to show the member unchanged.
    using Callback = std::function<void(const QString &errorText)>;

    explicit SmsClient(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    virtual void registerApp(const QString &appKey, const QString &appSecret) = 0;
    virtual void getVerificationCode(const QString &phone, const QString &zone, Callback callback) = 0;
    virtual void commitVerificationCode(const QString &code, const QString &phone, const QString &zone,
                                        Callback callback) = 0;
};
