/*
 * Turns a reply's status into a verdict according to the rule's kind.
 */
#include "ReplyRule.h"

#include "ReplyEnvelope.h"

ReplyRule::Verdict ReplyRule::judge(const QJsonObject &reply) const
{
    return judgeStatus(ReplyEnvelope::status(reply));
}

ReplyRule::Verdict ReplyRule::judgeStatus(qint64 status) const
{
    // signIn is checked before the negative test, so a negative status is only refused there.
    if (m_kind == Kind::SignIn)
        return status >= 1 ? Verdict::Done : Verdict::Refused;
    if (status < 0)
        return Verdict::SessionEnded;
    switch (m_kind) {
    case Kind::NonZero: return status > 0 ? Verdict::Done : Verdict::Refused;
    // Under oneOrZero, status 2 ends the session just as -1 does.
    case Kind::OneOrZero: return status == 1 ? Verdict::Done : status == 0 ? Verdict::Refused : Verdict::SessionEnded;
    case Kind::SignIn: break;
    }
    return Verdict::Refused;
}
