/*
 * Loads the user's sign-in state and signs the user in for today, both against the "sign/"
 * endpoints with the user id from VLMUserManager. fetchDataSuccess fetches the bonus, whether the
 * user has signed in already and the list of signed dates, then lets applyReply store them. signIn
 * is a separate one-shot request, and signedDaysIn picks out one month's day numbers from the
 * stored date texts.
 */
#include "VLMHSignInViewModel.h"

#include "QXNetworkingApi.h"
#include "VLMReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonArray>

VLMHSignInViewModel::VLMHSignInViewModel(QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
{
}

void VLMHSignInViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    fetchReply(
        QStringLiteral("sign/userSignTime?userId=%1").arg(VLMUserManager::defaultUserManager()->requestUserId()),
        [this, success](const QJsonObject &reply) {
            // The success callback stores the reply through applyReply and then reports this model
            // to the caller.
            applyReply(reply);
            if (success)
                success(this);
        },
        [failure](const QXLoadOutcome &outcome) {
            if (failure)
                failure(outcome.msg);
        });
}

bool VLMHSignInViewModel::applyReply(const QJsonObject &reply)
{
    // Accept::NonZero only takes replies whose status is nonzero. A refused reply leaves the
    // bonus, the flag and the list as they were.
    if (!accepts(reply, Accept::NonZero))
        return false;
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    m_signbonus = result.value(QStringLiteral("signbonus")).toVariant().toLongLong();
    // The flag is the opposite of the reply's "boolean". The list is cleared first, so it always
    // mirrors the latest accepted reply.
    m_isSign = !result.value(QStringLiteral("boolean")).toVariant().toBool();
    m_list.clear();
    const QJsonArray list = result.value(QStringLiteral("list")).toArray();
    for (const QJsonValue &value : list)
        m_list << value.toString();
    return true;
}

void VLMHSignInViewModel::signIn(std::function<void()> signedIn, MessageBlock refused, MessageBlock failed)
{
    QXNetworkingApi::GET(
        QStringLiteral("sign//insertOneSign?userId=%1").arg(VLMUserManager::defaultUserManager()->requestUserId()),
        [signedIn, refused](QNetworkReply *, const QJsonObject &reply) {
            // Any nonzero status counts as signed in. Status 0 passes the server's "msg" to
            // refused, and a transport error goes to failed.
            if (VLMReplyEnvelope::status(reply) != 0) {
                if (signedIn)
                    signedIn();
            } else if (refused) {
                refused(VLMReplyEnvelope::msg(reply));
            }
        },
        [failed](QNetworkReply *, const QString &message) {
            if (failed)
                failed(message);
        },
        this);
}

// Keeps the day numbers of the texts that parse as "yyyy-MM-dd" and fall in the year and month of
// month. Texts in any other form are skipped, duplicates are kept, and the order of list is
// preserved.
QList<int> VLMHSignInViewModel::signedDaysIn(const QStringList &list, const QDate &month)
{
    QList<int> days;
    for (const QString &text : list) {
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid() && day.year() == month.year() && day.month() == month.month())
            days << day.day();
    }
    return days;
}
