#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QList>
#include <QString>

#include <optional>

// Who may send a request, and the checks shared by the request families.
//
// Every route is checked before its handler runs, by the rule it registered
// with (the last argument of ServiceRouter::get / post). A route that names no
// rule acts for the member in its field "userId": the request must carry that
// member's session token (as the login reply handed it out) in the header
// "token", or it is refused. So a new route is guarded unless it says
// otherwise; it declares what it reads or acts on like this:
//
//   router.get("x/list", &list);                        // for the member in "userId"
//   router.get("x/byOwner", &f, MemberGuard::member("ownerId"));   // another field names the member
//   router.post("user/register", &reg, MemberGuard::open());       // before login, or no member's data
//   router.get("order/payMoneyPage", &page,                        // a record, for a party to it only
//              MemberGuard::partyTo("orderChildId", MemberGuard::childOrderParties()));
//   router.post("message/delMessById", &del,                       // both: the member, and theirs
//               MemberGuard::member().andPartyTo("messageId", MemberGuard::messageOwner()));
//
// A party query takes the record's id as its one bound value and answers one
// row whose columns are the members who are parties to it (a family adds its
// own, e.g. "SELECT user_id FROM bills WHERE id = ?"). A missing record is
// refused like someone else's. The handler finds the member the token belongs
// to in RequestContext::memberId; it still reads its fields with RequestFields.
//
// No token, or one no current login handed out: envelope status -1 (the client
// leads the member to the login screen). Another member's request: HTTP 403.
// In tests, InProcessService::get / post send the token of the member in
// "userId"; getAs / postAs send a given member's (for record-only routes).
//
// The other functions answer nothing when their check passes and the refusal
// to send otherwise.
class MemberGuard
{
public:
    struct Party
    {
        QString field;
        QString sql;
    };
    struct Rule
    {
        bool open = false;
        QString memberField; // empty: no field names the member
        QList<Party> parties;

        Rule andPartyTo(const QString &field, const QString &sql) const;
    };

    static Rule member(const QString &field = QStringLiteral("userId"));
    static Rule partyTo(const QString &field, const QString &sql);
    static Rule open();

    // The payer and the payee of a child order (a matched pair).
    static QString childOrderParties();
    // The member a message was sent to.
    static QString messageOwner();

    // The member whose current session `token` proves, or 0.
    static qint64 sessionMember(QSqlDatabase &db, const QByteArray &token);

    // Applies `rule` to the request; on success sets ctx.memberId (0 for an open route).
    static std::optional<ServiceReply> admit(RequestContext &ctx, const Rule &rule);

    // The member exists.
    static std::optional<ServiceReply> requireMember(RequestContext &ctx, qint64 userId);
    // The token is the one the member's last login handed out. A stale or foreign
    // token asks the member to log in again.
    static std::optional<ServiceReply> requireSession(RequestContext &ctx, qint64 userId, const QString &token);
    // The member has completed the first-login data and is activated.
    static std::optional<ServiceReply> requireActive(RequestContext &ctx, qint64 userId);
    // The member has a second-level password and `payPwd` (the client's digest)
    // matches it. Too many wrong ones within a while lock the member's
    // second-level password for a while (settings pay_pwd_*); a right one
    // ends the count.
    static std::optional<ServiceReply> requirePayPassword(RequestContext &ctx, qint64 userId, const QString &payPwd);
    // What moving money asks, in this order: the member's own session, an
    // active account and the second-level password.
    static std::optional<ServiceReply> requirePayingMember(RequestContext &ctx, qint64 userId, const QString &token,
                                                           const QString &payPwd);
    // For requests about a member and nothing else: reads the field "userId"
    // into `userId` and checks that member exists.
    static std::optional<ServiceReply> readMember(RequestContext &ctx, qint64 &userId);
};
