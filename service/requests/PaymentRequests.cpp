/*
 * Serves the four steps of settling one child order: the page data, the payer's proof upload, the
 * payee's confirmation and a complaint. Each route sits behind a guard tied to the child's
 * parties. Each writing handler validates its fields first, then changes state inside
 * ctx.writeUnlessRefused, where returning a text refuses the request and nullopt lets it succeed.
 * The child's state moves Unpaid → Paid → Done. Each update requires the previous state, so when
 * two requests race for the same step, only one changes the row. Confirming a child may then
 * complete either parent order through completeIfSettled.
 */
#include "PaymentRequests.h"

#include "Ledger.h"
#include "MemberGuard.h"
#include "Messages.h"
#include "OrderRequests.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "ServiceTime.h"
#include "Sql.h"
#include "UploadStore.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace {
// A NULL column gives a null JSON value, which put in payMoneyPage then leaves out. Any other
// value is read as seconds and formatted by ServiceTime::text.
QJsonValue timeOrNull(const QVariant &secs)
{
    return secs.isNull() ? QJsonValue() : QJsonValue(ServiceTime::text(secs.toLongLong()));
}

// A parent order is completed once every child it has is, and it is fully matched.
void completeIfSettled(QSqlDatabase &db, qint64 orderId, const QString &childColumn, qint64 now)
{
    // The %1 column is only ever one of the two fixed names passed by receiveMoney. Every child
    // not Done counts as open, including one under complaint or Invalid, so such a child holds the
    // parent back.
    const qint64 open =
        Sql::value(db,
                   QStringLiteral("SELECT COUNT(*) FROM order_children WHERE %1 = ? AND state <> ?").arg(childColumn),
                   {orderId, int(PaymentRequests::Done)})
            .toLongLong();
    // The matched_money = money condition leaves a parent that is not fully matched untouched even
    // when all its children are done. For example, with money 1000 and matched_money 600, nothing
    // changes.
    if (open == 0)
        Sql::exec(db,
                  QStringLiteral("UPDATE orders SET state = ?, ended_at = ? WHERE id = ? AND matched_money = money"),
                  {int(OrderRequests::Completed), now, orderId});
}
} // namespace

void PaymentRequests::registerRoutes(ServiceRouter &router)
{
    // Either party sees the page and may complain; only the payer uploads the
    // proof and only the payee confirms receipt.
    const QString payer = QStringLiteral("SELECT payer_id FROM order_children WHERE id = ?");
    const QString payee = QStringLiteral("SELECT payee_id FROM order_children WHERE id = ?");
    router.get(QStringLiteral("order/payMoneyPage"), &PaymentRequests::payMoneyPage,
               MemberGuard::partyTo(QStringLiteral("orderChildId"), MemberGuard::childOrderParties()));
    // The client sends the proof to the path with a trailing backspace
    // ("%08" on the wire); the path without it is answered as well.
    router.post(QStringLiteral("artical/orderRefund") + QChar(0x08), &PaymentRequests::orderRefund,
                MemberGuard::partyTo(QStringLiteral("orderChildId"), payer));
    router.post(QStringLiteral("artical/orderRefund"), &PaymentRequests::orderRefund,
                MemberGuard::partyTo(QStringLiteral("orderChildId"), payer));
    router.get(QStringLiteral("sign/receiveMoney"), &PaymentRequests::receiveMoney,
               MemberGuard::partyTo(QStringLiteral("orderChildId"), payee));
    // Complaints carry the child id in "childId", not "orderChildId" as the other routes do.
    router.post(QStringLiteral("order/odChRe"), &PaymentRequests::complain,
                MemberGuard::partyTo(QStringLiteral("childId"), MemberGuard::childOrderParties()));
}

// Builds any party's view of one child by joining the payer's parent order for its number, the
// payer's user row (p) and the payee's (q) into a single row.
ServiceReply PaymentRequests::payMoneyPage(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 childId = in.id(QStringLiteral("orderChildId"));
    if (!in.ok())
        return in.refusal();

    // COALESCE makes matchTime fall back to created_at for a child with no matched_at, so that key
    // always holds a time. The indexes read below follow this select list, 0 to 15.
    QSqlQuery query = Sql::exec(
        ctx.db,
        QStringLiteral(
            "SELECT c.id, o.orderNo, c.money, c.state, c.created_at, COALESCE(c.matched_at, c.created_at), c.paid_at, "
            "c.completed_at, c.proof, p.headImg, p.nickName, p.ownCode, p.code, q.code, q.nickName, q.id "
            "FROM order_children c JOIN orders o ON o.id = c.payer_order_id "
            "JOIN users p ON p.id = c.payer_id JOIN users q ON q.id = c.payee_id WHERE c.id = ?"),
        {childId});
    if (!query.next())
        return ServiceReply::refused(QStringLiteral("订单不存在"));
    // These keys are always sent; userb carries the payee's id from column 15.
    QJsonObject giveMoney{
        {QStringLiteral("orderChildId"), query.value(0).toLongLong()},
        {QStringLiteral("orderNo"), query.value(1).toString()},
        {QStringLiteral("money"), query.value(2).toLongLong()},
        {QStringLiteral("state"), query.value(3).toInt()},
        {QStringLiteral("startTime"), ServiceTime::text(query.value(4).toLongLong())},
        {QStringLiteral("matchTime"), ServiceTime::text(query.value(5).toLongLong())},
        {QStringLiteral("userb"), query.value(15).toLongLong()},
    };
    // Absent values stay absent, as the client expects of missing fields.
    const auto put = [&giveMoney](const QString &key, const QJsonValue &value) {
        // Null values and empty strings are both dropped, so a NULL text column, which toString
        // turns into an empty string, is omitted just like a missing time.
        if (!value.isNull() && !(value.isString() && value.toString().isEmpty()))
            giveMoney.insert(key, value);
    };
    put(QStringLiteral("playTime"), timeOrNull(query.value(6)));
    put(QStringLiteral("endTime"), timeOrNull(query.value(7)));
    // imgUrl is the stored proof path and stays absent until the payer uploads one.
    put(QStringLiteral("imgUrl"), query.value(8).toString());
    put(QStringLiteral("headImg"), query.value(9).toString());
    put(QStringLiteral("nickName"), query.value(10).toString());
    put(QStringLiteral("ownCode"), query.value(11).toString());
    // tcode is the payer's code, code is the payee's, and nickName1 is the payee's nickname.
    put(QStringLiteral("tcode"), query.value(12).toString());
    put(QStringLiteral("code"), query.value(13).toString());
    put(QStringLiteral("nickName1"), query.value(14).toString());
    return ServiceReply::ok(QJsonObject{{QStringLiteral("giveMoney"), giveMoney}});
}

// Stores the image before the write and removes it again if the write does not succeed, so a
// refused upload leaves no file behind.
ServiceReply PaymentRequests::orderRefund(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 childId = in.id(QStringLiteral("orderChildId"));
    if (!in.ok())
        return in.refusal();
    const UploadedFile *image = ctx.request.file(QLatin1String("image"));
    if (!image)
        return ServiceReply::refused(QStringLiteral("请上传凭证图片"));

    // Checking here, before any file is stored, refuses an already paid child cheaply. The write
    // checks again, because another request may pay in between.
    const QVariant state =
        Sql::value(ctx.db, QStringLiteral("SELECT state FROM order_children WHERE id = ?"), {childId});
    if (!state.isValid())
        return ServiceReply::refused(QStringLiteral("订单不存在"));
    if (state.toInt() != Unpaid)
        return ServiceReply::refused(QStringLiteral("该订单已上传过凭证"));

    QString why;
    // On failure, store returns an empty path and puts its reason in why.
    const QString path = ctx.uploads.store(QString::fromLatin1(kProofFolder), image->data, &why);
    if (path.isEmpty())
        return ServiceReply::refused(why);

    const qint64 now = ctx.nowSecs();
    ServiceReply reply =
        ctx.writeUnlessRefused(QStringLiteral("上传成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
            // The state = Unpaid condition is the real check. Of two uploads racing past the early
            // check, only one changes the row; the other is refused here, and its file is removed
            // below.
            const int paid = Sql::change(
                db,
                QStringLiteral(
                    "UPDATE order_children SET state = ?, proof = ?, paid_at = ? WHERE id = ? AND state = ?"),
                {int(Paid), path, now, childId, int(Unpaid)});
            if (paid != 1)
                return QStringLiteral("该订单已上传过凭证");
            QSqlQuery child = Sql::exec(
                db,
                QStringLiteral(
                    "SELECT payer_order_id, payee_order_id, payee_id, money FROM order_children WHERE id = ?"),
                {childId});
            // The row exists, since the update above has just changed it.
            child.next();
            const qint64 payerOrder = child.value(0).toLongLong();
            const qint64 payeeOrder = child.value(1).toLongLong();
            const qint64 payee = child.value(2).toLongLong();
            const qint64 money = child.value(3).toLongLong();
            child.finish();
            // One statement covers both parents. Only a parent still Matched moves to InProgress,
            // so one already in progress from another child's payment is left as it is.
            Sql::exec(db, QStringLiteral("UPDATE orders SET state = ? WHERE id IN (?, ?) AND state = ?"),
                      {int(OrderRequests::InProgress), payerOrder, payeeOrder, int(OrderRequests::Matched)});
            // The payee's notice is created with the write's db, next to the state change it
            // reports.
            Messages::create(ctx, db,
                             {payee, Messages::PaymentNotice, childId, QStringLiteral("对方已打款"),
                              QStringLiteral("对方已向您打款%1元并上传了凭证，请核实后确认收款。").arg(money)});
            return std::nullopt;
        });
    if (reply.json().value(QStringLiteral("status")).toInt() != ReplyStatus::Done)
        QFile::remove(QDir(ctx.uploads.rootDir()).filePath(path.mid(UploadStore::urlPrefix().size() + 1)));
    return reply;
}

// Handles the payee's confirmation: in one write it moves the child from Paid to Done, then runs
// the ledger, completes the parents and notifies the payer.
ServiceReply PaymentRequests::receiveMoney(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 childId = in.id(QStringLiteral("orderChildId"));
    if (!in.ok())
        return in.refusal();

    const qint64 now = ctx.nowSecs();
    return ctx.writeUnlessRefused(QStringLiteral("确认收款成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
        QSqlQuery child = Sql::exec(
            db,
            QStringLiteral(
                "SELECT state, payer_order_id, payee_order_id, payer_id, money FROM order_children WHERE id = ?"),
            {childId});
        if (!child.next())
            return QStringLiteral("订单不存在");
        const int state = child.value(0).toInt();
        const qint64 payerOrder = child.value(1).toLongLong();
        const qint64 payeeOrder = child.value(2).toLongLong();
        const qint64 payer = child.value(3).toLongLong();
        const qint64 money = child.value(4).toLongLong();
        // finish releases the result set before more statements run on the same connection.
        child.finish();
        // Unpaid gets its own refusal. Done, UnderComplaint and Invalid all get the second text.
        if (state == Unpaid)
            return QStringLiteral("对方还未打款");
        if (state != Paid)
            return QStringLiteral("该订单已确认过收款");
        // Requiring Paid means a second confirmation racing this one changes nothing and is
        // refused, so the ledger runs once per child.
        if (Sql::change(
                db, QStringLiteral("UPDATE order_children SET state = ?, completed_at = ? WHERE id = ? AND state = ?"),
                {int(Done), now, childId, int(Paid)})
            != 1)
            return QStringLiteral("该订单已确认过收款");
        // The money moves only through bills, so the balances keep equal to them.
        Ledger::pairConfirmed(db, childId, now, ctx.push);
        // Both parents are checked after the child is Done, so the count already sees it. The
        // child belongs to the payer's order through payer_order_id and to the payee's through
        // payee_order_id.
        completeIfSettled(db, payerOrder, QStringLiteral("payer_order_id"), now);
        completeIfSettled(db, payeeOrder, QStringLiteral("payee_order_id"), now);
        Messages::create(ctx, db,
                         {payer, Messages::ReceiptNotice, childId, QStringLiteral("对方已确认收款"),
                          QStringLiteral("对方已确认收到您打款的%1元，订单已完成。").arg(money)});
        return std::nullopt;
    });
}

ServiceReply PaymentRequests::complain(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 childId = in.id(QStringLiteral("childId"));
    const QString remark = in.typed(QStringLiteral("remark"), QStringLiteral("投诉内容"), kMaxRemarkLength);
    if (!in.ok())
        return in.refusal();

    const qint64 now = ctx.nowSecs();
    return ctx.writeUnlessRefused(
        QStringLiteral("投诉成功，我们会尽快处理"), [&](QSqlDatabase &db) -> std::optional<QString> {
            const QVariant state =
                Sql::value(db, QStringLiteral("SELECT state FROM order_children WHERE id = ?"), {childId});
            if (!state.isValid())
                return QStringLiteral("订单不存在");
            // Only Unpaid or Paid children can be complained about. UnderComplaint gets its own
            // text; Done and Invalid get the general refusal.
            if (state.toInt() != Unpaid && state.toInt() != Paid)
                return state.toInt() == UnderComplaint ? QStringLiteral("该订单已在投诉中")
                                                       : QStringLiteral("该订单当前不能投诉");
            // child_state keeps the state from before the complaint, since the next statement
            // overwrites it with UnderComplaint.
            Sql::exec(db,
                      QStringLiteral("INSERT INTO complaints (child_id, user_id, child_state, remark, created_at) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {childId, ctx.memberId, state.toInt(), remark, now});
            // Unlike the other updates, this one has no state condition; the state was checked
            // just above within the same write.
            Sql::exec(db, QStringLiteral("UPDATE order_children SET state = ? WHERE id = ?"),
                      {int(UnderComplaint), childId});
            return std::nullopt;
        });
}
