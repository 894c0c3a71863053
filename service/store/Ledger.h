#pragma once

#include <QSqlDatabase>
#include <QString>

class PushOutlet;

// The member's money as the service books it. Every movement of a balance is a
// bill, written in the caller's write transaction together with the wallet
// change it stands for, so the three balances always equal what the bills say:
//
//     balance(source) = sum of done money in - sum of all money out
//
// Money out leaves the balance when it is booked, whatever the bill's state (a
// pending withdrawal cannot be spent twice); money in reaches the balance when
// its bill is done, at once or later through complete(). Amounts are whole yuan.
class Ledger
{
public:
    // What moved the money (the bill's "type").
    enum Type {
        ProvideHelp = 0,
        GetHelp = 1,
        TeamBonus = 2,
        SystemChange = 3,
        SignIn = 4,
        Registration = 5,
        ComplaintRefund = 6,
    };
    // The balance it touches (the bill's "payStyle"). Sign-in rewards are kept
    // apart from the three balances a member can withdraw.
    enum Source {
        Principal = 0,
        Interest = 1,
        Bonus = 2,
        SignInReward = 3
    };
    // The bill's "symbol".
    enum Direction {
        Out = 0,
        In = 1
    };
    enum State {
        Pending = 0,
        Done = 1,
        Frozen = 2
    };

    struct Bill
    {
        qint64 userId = 0;
        Type type = SystemChange;
        Source source = Principal;
        Direction direction = In;
        qint64 money = 0; // yuan, above 0
        State state = Done;
        qint64 at = 0;      // seconds since 1970
        qint64 orderId = 0; // the order it belongs to, 0 for none
        qint64 childId = 0; // the matched pair it belongs to, 0 for none
    };

    // Books the bill and moves the wallet; answers the bill's id. Throws SqlError
    // (rolling the caller's transaction back) when money out exceeds the balance:
    // callers that can refuse check balance() first.
    static qint64 record(QSqlDatabase &db, const Bill &bill);
    // A pending bill becomes done; money in then reaches the balance. False when
    // the bill was not pending, so calling it twice books nothing twice.
    static bool complete(QSqlDatabase &db, qint64 billId);
    static qint64 balance(QSqlDatabase &db, qint64 userId, Source source);

    // Call after a matched pair's receipt is confirmed (its state set to 2), in
    // the same transaction. Each of the pair's two orders whose every pair is now
    // confirmed and whose whole amount is matched is settled once: the paying
    // order's pending bills are done (its principal returns to the payer), the
    // payer earns the interest and the payer's inviter the team bonus, each told
    // by a wallet message naming its bill; the paid order's withdrawal bills are
    // done. Answers the bills it booked or completed. The wallet messages go to
    // `push` like every other message (none: stored only).
    static QList<qint64> pairConfirmed(QSqlDatabase &db, qint64 childId, qint64 at, PushOutlet *push = nullptr);

    // The wallet message (type 3) that names a bill, so the message opens it;
    // pushed through `push` once the caller's transaction commits.
    static void notifyWallet(QSqlDatabase &db, PushOutlet *push, qint64 billId, const QString &title,
                             const QString &content, qint64 at);
};
