/*
 * Loads the member's sign-in state for the month and sends the sign-in itself. The load goes
 * through the base class's fetchInto with applyReply as its reply handler, and signedDaysIn turns
 * the stored date texts into day numbers for one month. The sign-in runs through its own Action,
 * judged by a non-zero rule, so its busy state is kept apart from the load.
 */
#include "VLMHSignInViewModel.h"

#include "VLMUserManager.h"

#include <QJsonArray>

VLMHSignInViewModel::VLMHSignInViewModel(QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_signIn(new Action(this, ReplyRule::nonZero()))
{
}

void VLMHSignInViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    fetchInto(
        QStringLiteral("sign/userSignTime?userId=%1").arg(VLMUserManager::defaultUserManager()->requestUserId()),
        [this](const QJsonObject &reply) { applyReply(reply); }, success, failure);
}

bool VLMHSignInViewModel::applyReply(const QJsonObject &reply)
{
    // A reply that is not accepted leaves signbonus, isSign and the list exactly as they were.
    if (!accepts(reply))
        return false;
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    m_signbonus = result.value(QStringLiteral("signbonus")).toVariant().toLongLong();
    // The flag is inverted: the member counts as signed when "boolean" is false, and also when it
    // is missing, since an undefined value converts to false.
    m_isSign = !result.value(QStringLiteral("boolean")).toVariant().toBool();
    // Cleared first so that a reload replaces the days. Non-string entries become empty texts,
    // which signedDaysIn drops as unreadable.
    m_list.clear();
    const QJsonArray list = result.value(QStringLiteral("list")).toArray();
    for (const QJsonValue &value : list)
        m_list << value.toString();
    return true;
}

bool VLMHSignInViewModel::signIn(Action::Endings endings)
{
    return m_signIn->get(
        QStringLiteral("sign//insertOneSign?userId=%1").arg(VLMUserManager::defaultUserManager()->requestUserId()),
        std::move(endings));
}

QList<int> VLMHSignInViewModel::signedDaysIn(const QStringList &list, const QDate &month)
{
    QList<int> days;
    for (const QString &text : list) {
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        // Year and month are both compared, so the same month of another year gives nothing; a
        // matching text for the 5th adds 5.
        if (day.isValid() && day.year() == month.year() && day.month() == month.month())
            days << day.day();
    }
    return days;
}
