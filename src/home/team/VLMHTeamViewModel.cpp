/*
 * Fetches the signed-in user's team from team/selectTeam and keeps the reply's result as the team
 * once the reply is accepted; the static helpers turn one person into the row's nickname text and
 * avatar address.
 */
#include "VLMHTeamViewModel.h"

#include "QXConfig.h"
#include "VLMUserManager.h"

VLMHTeamViewModel::VLMHTeamViewModel(QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
{
}

void VLMHTeamViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    fetchInto(
        QStringLiteral("team/selectTeam?userId=%1").arg(VLMUserManager::defaultUserManager()->requestUserId()),
        [this](const QJsonObject &reply) { applyReply(reply); }, success, failure);
}

bool VLMHTeamViewModel::applyReply(const QJsonObject &reply)
{
    // A rejected reply leaves the previously held team untouched.
    if (!accepts(reply))
        return false;
    m_team = VLMHTeam::fromResult(reply.value(QStringLiteral("result")).toObject());
    return true;
}

QString VLMHTeamViewModel::nickNameText(const VLMHTeamList &person)
{
    // Uses full-width parentheses, e.g. nickname Li and member number A123 give Li（A123）.
    return QStringLiteral("%1（%2）").arg(person.nickName, person.ownCode);
}

QString VLMHTeamViewModel::avatarAddress(const VLMHTeamList &person)
{
    // An empty headImg stays empty, so the caller falls back to its placeholder; otherwise the
    // path is appended to the server root.
    return person.headImg.isEmpty() ? QString() : QXConfig::serverRoot() + person.headImg;
}
