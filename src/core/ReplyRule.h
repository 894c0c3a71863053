#pragma once

#include <QJsonObject>

// How the answer to something the member does is judged from its "status".
// Three rules are in use:
//   nonZero()    every positive status is done, 0 refused; a negative one
//                means the service ended the session.
//   atLeastOne() 1 and above are done, anything else (negative too) refused.
//   oneOrZero()  the money forms': 1 done, 0 refused, any other status leads
//                to the login screen as an ended session does.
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
    static constexpr ReplyRule atLeastOne() { return ReplyRule(Kind::AtLeastOne); }
    static constexpr ReplyRule oneOrZero() { return ReplyRule(Kind::OneOrZero); }

    Verdict judge(const QJsonObject &reply) const;
    Verdict judgeStatus(qint64 status) const;

private:
    enum class Kind {
        NonZero,
        AtLeastOne,
        OneOrZero
    };
    constexpr explicit ReplyRule(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
};
