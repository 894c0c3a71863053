#pragma once

#include "SmsClient.h"

// The SMS verification client of this system: the service sends the code to
// the phone ("sms/sendCode") and checks a typed one ("sms/commitCode"); a
// number proven this way may then find its password, register or change a
// password, from this client only: the proof the service hands back goes with
// the one request that spends it (QXNetworkingApi::setSmsProof). The
// service's refusal text is what the member sees, as the form shows it.
class ServiceSmsClient : public SmsClient
{
    Q_OBJECT
public:
    explicit ServiceSmsClient(QObject *parent = nullptr);

    // The service knows this client by its signature: key and secret are not used.
    void registerApp(const QString &appKey, const QString &appSecret) override;
    void getVerificationCode(const QString &phone, const QString &zone, Callback callback) override;
    void commitVerificationCode(const QString &code, const QString &phone, const QString &zone,
                                Callback callback) override;
};
