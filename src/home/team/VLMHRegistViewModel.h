#pragma once

#include "Action.h"
#include "QXBasicViewModel.h"

#include <QStringList>

#include <functional>

// The invitation: loads the member number the next friend gets and the link
// to share, and registers a friend under the member.
class VLMHRegistViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    explicit VLMHRegistViewModel(QObject *parent = nullptr);

    // GET "user/shareCode?userId=…".
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // Takes an accepted "user/shareCode" reply; answers whether it did.
    bool applyReply(const QJsonObject &reply);

    // The register checks in order: the first refusal's text, or empty when
    // the friend may be registered. The phone number must be 11 ASCII digits
    // and the friend's number (`ownCode`, from the service) "QX" and digits,
    // so nothing can add pieces to the request's query.
    static QString refusalFor(const QString &phone, const QString &pwd, const QString &confirmPwd,
                              const QString &ownCode);
    // The register request's address for a checked phone number and the typed password.
    QString registPath(const QString &phone, const QString &pwd) const;
    // GET the register address, judged non-zero; answers whether it was sent
    // (not while the register action is busy, nor for input refusalFor() refuses). An ended session, unless
    // `endings` says otherwise, leads to the login screen.
    bool regist(const QString &phone, const QString &pwd, Action::Endings endings);
    Action *registAction() const { return m_regist; }

    // The information rows: the referrer "nickname(member number)" and the friend's number.
    QStringList contentArray() const { return m_contentArray; }
    QString inviteCodeStr() const { return m_inviteCodeStr; }
    QString shareAddress() const { return m_shareAddress; }

private:
    QStringList m_contentArray;
    QString m_inviteCodeStr;
    QString m_shareAddress;
    Action *m_regist;
};
