/*
 * Loads the invitation data and registers friends under the member. The constructor gives the
 * model its own register Action, whose replies are judged by ReplyRule::nonZero. fetchDataSuccess
 * runs the base first, then fetches "user/shareCode" and hands each reply to applyReply.
 * applyReply stores the friend's number and share link, and builds the two display rows from the
 * session. regist checks its input again with refusalFor before building an address that carries
 * the MD5 of the password.
 */
#include "VLMHRegistViewModel.h"

#include "FieldRules.h"
#include "StringExtension.h"
#include "VLMUserManager.h"

#include <QRegularExpression>

VLMHRegistViewModel::VLMHRegistViewModel(QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_regist(new Action(this, ReplyRule::nonZero()))
{
}

void VLMHRegistViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    fetchInto(
        QStringLiteral("user/shareCode?userId=%1").arg(VLMUserManager::defaultUserManager()->requestUserId()),
        [this](const QJsonObject &reply) { applyReply(reply); }, success, failure);
}

bool VLMHRegistViewModel::applyReply(const QJsonObject &reply)
{
    if (!accepts(reply))
        return false;
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    VLMUserManager *session = VLMUserManager::defaultUserManager();
    // Going through QVariant turns a string or a numeric inviteCode into text; the number 12345
    // becomes "12345".
    m_inviteCodeStr = result.value(QStringLiteral("inviteCode")).toVariant().toString();
    m_shareAddress = result.value(QStringLiteral("share_address")).toString();
    // Every accepted load replaces the rows, so the number shown is the one sent.
    m_contentArray = {QStringLiteral("%1(%2)").arg(session->nickName(), session->ownCode()), m_inviteCodeStr};
    return true;
}

QString VLMHRegistViewModel::refusalFor(const QString &phone, const QString &pwd, const QString &confirmPwd,
                                        const QString &ownCode)
{
    if (phone.isEmpty() || pwd.isEmpty() || confirmPwd.isEmpty())
        return QStringLiteral("信息不能为空");
    // Compiled once. The anchors make the whole string 11 ASCII digits, so a 10-digit or 12-digit
    // number is refused.
    static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
    if (!elevenDigits.match(phone).hasMatch())
        return QStringLiteral("请输入11位手机号码");
    // Counts characters: 5 is refused, while 6 and 16 pass.
    if (pwd.size() < 6 || pwd.size() > 16)
        return QStringLiteral("密码长度必须为6-16位");
    if (pwd != confirmPwd)
        return QStringLiteral("两次输入的密码不一致");
    if (!FieldRules::isMemberNumber(ownCode))
        return QStringLiteral("好友编号不正确，请重新进入本页");
    return {};
}

QString VLMHRegistViewModel::registPath(const QString &phone, const QString &pwd) const
{
    return QStringLiteral("user/inviteUser?userId=%1&ownCode=%2&code=%3&pwd=%4")
        .arg(VLMUserManager::defaultUserManager()->requestUserId())
        .arg(m_inviteCodeStr, phone, StringExtension::md5String16(pwd));
}

bool VLMHRegistViewModel::regist(const QString &phone, const QString &pwd, Action::Endings endings)
{
    // The password is passed as its own confirmation, so here only the empty, phone, length and
    // friend-number rules can refuse; a refusal sends nothing and answers false.
    if (!refusalFor(phone, pwd, pwd, m_inviteCodeStr).isEmpty())
        return false;
    return m_regist->get(registPath(phone, pwd), std::move(endings));
}
