#pragma once

#include <QJsonObject>

// How the answer to something the member does is judged from its "status".
// A negative status means the service ended the member's session (a newer
// login elsewhere, a password change), whatever the rule for the others:
//   nonZero()    every positive status is done, 0 refused (the rules "not
//                0" and "at least 1" of the screens, which agree once a
//                negative status has its own meaning).
//   oneOrZero()  the money forms': 1 done, 0 refused, any other status leads
//                to the login screen as an ended session does.
//   signIn()     the login's own: 1 and above done, anything else refused;
//                there is no session yet that could have ended.
// A status the service sent as text counts as its number, an absent one as 0.
class ReplyRule
{
public:
    enum class Verdict {
        Done,
        Refused,
        SessionEnded
    };

    static constexpr ReplyRule nonZero() { return ReplyRule(Kind::NonZero); }
    static constexpr ReplyRule oneOrZero() { return ReplyRule(Kind::OneOrZero); }
    static constexpr ReplyRule signIn() { return ReplyRule(Kind::SignIn); }

    Verdict judge(const QJsonObject &reply) const;
    Verdict judgeStatus(qint64 status) const;

private:
    enum class Kind {
        NonZero,
        OneOrZero,
        SignIn
    };
    constexpr explicit ReplyRule(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
};
