#pragma once

#include "Action.h"
#include "QXBasicViewModel.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

// Loads the member's signed days of the month with the daily bonus, and
// sends the sign-in.
class VLMHSignInViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    explicit VLMHSignInViewModel(QObject *parent = nullptr);

    // GET "sign/userSignTime?userId=…".
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // Takes an accepted "sign/userSignTime" reply; answers whether it did.
    bool applyReply(const QJsonObject &reply);
    // GET "sign//insertOneSign?userId=…", judged non-zero; answers whether it
    // was sent (not while one is on its way). An ended session, unless
    // `endings` says otherwise, leads to the login screen.
    bool signIn(Action::Endings endings);
    bool isSigningIn() const { return m_signIn->isBusy(); }

    // The days of `month` (its year and month) among "yyyy-MM-dd" texts, as
    // days of the month; other months' days and unreadable texts give none.
    static QList<int> signedDaysIn(const QStringList &list, const QDate &month);

    qint64 signbonus() const { return m_signbonus; }
    // The member has signed today.
    bool isSign() const { return m_isSign; }
    void setSign(bool isSign) { m_isSign = isSign; }
    QStringList list() const { return m_list; }

private:
    qint64 m_signbonus = 0;
    bool m_isSign = false;
    QStringList m_list;
    Action *m_signIn;
};
