// The member's messages on the service: pages newest first, the first page
// marks them read, a delete removes exactly one; every message a request
// creates is pushed to the member's alias once its transaction commits.

#include "DemoData.h"
#include "InProcessService.h"
#include "Messages.h"
#include "PushOutlet.h"
#include "ServiceDatabase.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

namespace {
// One push as the outlet received it. A tag push stores "tag:" followed by the tag in alias.
struct Delivery
{
    QString alias;
    QJsonObject payload;
};

// Keeps what the service hands on, as the push channels would receive it.
class RecordingOutlet : public PushOutlet
{
public:
    void deliverToAlias(const QString &alias, const QJsonObject &payload) override
    {
        // The deliveries list is only touched under the mutex, so pushes arriving on any thread
        // append without racing the test's reads.
        QMutexLocker lock(&mutex);
        deliveries.append({alias, payload});
    }
    void deliverToTag(const QString &tag, const QJsonObject &payload) override
    {
        QMutexLocker lock(&mutex);
        // The prefix keeps tag pushes apart from alias pushes in the one list, so a filter on a
        // member's code does not pick them up.
        deliveries.append({QStringLiteral("tag:") + tag, payload});
    }
    QMutex mutex;
    QList<Delivery> deliveries;
};

QJsonObject json(const ServiceReply &reply)
{
    return reply.json();
}

// The password digest as the client sends it.
QString messageDigest(const QString &typed)
{
    // Uppercase hex MD5 of the UTF-8 text, built here rather than borrowed from the service.
    return QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

qint64 memberId(InProcessService &service, int index)
{
    // Looks up a demo member's id by its code, so the tests do not depend on the order in which
    // ids were assigned.
    return service.scalar("SELECT id FROM users WHERE code = ?", {DemoData::members().at(index).code});
}
// Where a message's text and the record it opens disagree, as the member's
// client would see them (empty when they agree): the record opens for the
// message's member, and every amount, kind, state and counterpart the text
// names is the record's. A text that says nothing of its record's state is a
// disagreement too: the member would not know what to expect on opening it.
QString disagreement(InProcessService &service, qint64 member, int type, qint64 task, const QString &content)
{
    QSqlDatabase db = service.app->database().connection();
    // Runs one prepared query and returns its first column as text. A failed query yields an empty
    // list, which later reads as "the record names nobody".
    const auto names = [&db](const QString &sql, const QVariantList &values) {
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        QStringList out;
        if (query.exec()) {
            while (query.next())
                out << query.value(0).toString();
        }
        return out;
    };
    // Every whole number that directly precedes 元 in the text counts as an amount the message
    // states. Every one of them must turn out to be one of the record's amounts.
    static const QRegularExpression amount(QStringLiteral("(\\d+)元"));
    QList<qint64> amounts;
    for (auto it = amount.globalMatch(content); it.hasNext();)
        amounts << it.next().captured(1).toLongLong();
    QStringList named;
    // Collects every member's real name that appears in the text. Each must be a counterpart of
    // the record, so naming the message's own member also counts as a disagreement.
    for (const QString &name : names("SELECT realName FROM users WHERE realName IS NOT NULL", {})) {
        if (content.contains(name))
            named << name;
    }
    const auto says = [&content](const char *pattern) {
        return content.contains(QRegularExpression(QString::fromUtf8(pattern)));
    };

    QList<qint64> recordAmounts;
    QStringList counterparts;
    QString stateTold; // what the text says of the record's state, checked below
    // Message types 1 and 2 are about orders, 3 about bills, and 4 and 5 about child orders. Every
    // other type is a system message.
    switch (type) {
    case 1:
    case 2: {
        const QJsonObject reply = json(service.getAs(
            member, QStringLiteral("order/selectProvideDetailList?orderId=%1&type=%2").arg(task).arg(type - 1)));
        if (reply.value("status").toInt() != 1)
            return QStringLiteral("the order does not open");
        // Not an empty screen: an order the account list would open.
        if (reply.value("result").toObject().value("list").toArray().isEmpty())
            return QStringLiteral("the order has no child to show");
        if (service.scalar("SELECT user_id FROM orders WHERE id = ?", {task}) != member)
            return QStringLiteral("another member's order");
        const qint64 orderType = service.scalar("SELECT type FROM orders WHERE id = ?", {task});
        // A type 1 message must name an order whose type is not 1, and a type 2 message an order
        // whose type is 1.
        if (type == 1 ? orderType == 1 : orderType != 1)
            return QStringLiteral("an order of the other kind");
        const qint64 money = service.scalar("SELECT money FROM orders WHERE id = ?", {task});
        const qint64 matched = service.scalar("SELECT matched_money FROM orders WHERE id = ?", {task});
        const qint64 state = service.scalar("SELECT state FROM orders WHERE id = ?", {task});
        // Only order states 1 and 5 count as matched, for both the partly and the fully matched
        // wording.
        const bool matchedState = state == 1 || state == 5;
        // The order's own sum comes first; a part matched is named as such.
        if (!amounts.isEmpty() && amounts.first() != money)
            return QStringLiteral("the order's sum is %1").arg(money);
        static const QRegularExpression partly(QStringLiteral("已匹配(\\d+)元"));
        // The partly-matched phrase is tried first because it carries its own amount, which must
        // equal matched_money. For example, 500 of a 1000 order in state 1 passes, while the same
        // words with 600 fail.
        if (const QRegularExpressionMatch part = partly.match(content); part.hasMatch()) {
            stateTold = QStringLiteral("partly matched");
            if (!matchedState || part.captured(1).toLongLong() != matched)
                return QStringLiteral("the order is matched %1 of %2, state %3").arg(matched).arg(money).arg(state);
        } else if (says("已匹配成功|已被抢单匹配")) {
            stateTold = QStringLiteral("matched");
            if (!matchedState || matched != money)
                return QStringLiteral("the order is matched %1 of %2, state %3").arg(matched).arg(money).arg(state);
        }
        recordAmounts << money << matched;
        // The counterparts are the other members on any child order of this order, on either the
        // payer or the payee side. The member's own row is left out.
        counterparts = names("SELECT u.realName FROM order_children c JOIN users u "
                             "ON u.id IN (c.payer_id, c.payee_id) AND u.id <> ? "
                             "WHERE c.payer_order_id = ? OR c.payee_order_id = ?",
                             {member, task, task});
        break;
    }
    case 3: {
        if (json(service.getAs(member, QStringLiteral("bill/billDetail?billId=%1").arg(task))).value("status").toInt()
            != 1)
            return QStringLiteral("the bill does not open");
        if (service.scalar("SELECT user_id FROM bills WHERE id = ?", {task}) != member)
            return QStringLiteral("another member's bill");
        // The bill detail shows the balance it touched, its sign and its state.
        const qint64 source = service.scalar("SELECT payStyle FROM bills WHERE id = ?", {task});
        const qint64 symbol = service.scalar("SELECT symbol FROM bills WHERE id = ?", {task});
        const qint64 state = service.scalar("SELECT state FROM bills WHERE id = ?", {task});
        static const QStringList kinds{QStringLiteral("本金"), QStringLiteral("利息"), QStringLiteral("奖金")};
        QList<qint64> kindsNamed;
        for (int k = 0; k < kinds.size(); ++k) {
            if (content.contains(kinds.at(k)))
                kindsNamed << k;
        }
        if (kindsNamed != QList<qint64>{source})
            return QStringLiteral("the bill touches balance %1").arg(source);
        // The deduction wording is checked first. It needs sign 0, state 0, and the pending mark
        // in the text. The paid-in wording needs sign 1 and state 1. A text with neither leaves
        // stateTold empty and fails below.
        if (says("扣除")) {
            stateTold = QStringLiteral("taken out, pending");
            if (symbol != 0 || state != 0 || !says("待"))
                return QStringLiteral("the bill has sign %1 and state %2").arg(symbol).arg(state);
        } else if (says("增加|转入")) {
            stateTold = QStringLiteral("paid in, done");
            if (symbol != 1 || state != 1)
                return QStringLiteral("the bill has sign %1 and state %2").arg(symbol).arg(state);
        }
        recordAmounts << service.scalar("SELECT money FROM bills WHERE id = ?", {task});
        break;
    }
    case 4:
    case 5: {
        if (json(service.getAs(member, QStringLiteral("order/payMoneyPage?orderChildId=%1").arg(task)))
                .value("status")
                .toInt()
            != 1)
            return QStringLiteral("the payment page does not open");
        // A payment notice opens the payee's side, a receipt notice the payer's.
        const char *side = type == 4 ? "payee_id" : "payer_id";
        const char *other = type == 4 ? "payer_id" : "payee_id";
        // The column is picked by message type, so a type 4 message must belong to the payee and a
        // type 5 message to the payer.
        if (service.scalar(QStringLiteral("SELECT %1 FROM order_children WHERE id = ?").arg(side), {task}) != member)
            return QStringLiteral("the member is not on the side it opens");
        const qint64 state = service.scalar("SELECT state FROM order_children WHERE id = ?", {task});
        // The first state phrase found in the text decides. If its expected state differs from the
        // child's actual state, the marker "!" is recorded. For example, the paid phrase on a
        // child still in state 0 fails.
        const auto tell = [&](const char *pattern, const QString &told, qint64 expected) {
            if (stateTold.isEmpty() && says(pattern))
                stateTold = state == expected ? told : QStringLiteral("!");
        };
        tell("已向您打款", QStringLiteral("paid"), 1);
        tell("请向\\S+打款", QStringLiteral("unpaid"), 0);
        tell("已确认收到", QStringLiteral("done"), 2);
        if (stateTold == QLatin1String("!"))
            return QStringLiteral("the child's state is %1").arg(state);
        recordAmounts << service.scalar("SELECT money FROM order_children WHERE id = ?", {task});
        // The counterpart is the member on the opposite side of the child order: the payer for
        // type 4 and the payee for type 5.
        counterparts =
            names(QStringLiteral("SELECT u.realName FROM order_children c JOIN users u ON u.id = c.%1 WHERE c.id = ?")
                      .arg(other),
                  {task});
        break;
    }
    default:
        // A system message names no record to open.
        return task == 0 ? QString() : QStringLiteral("a system message names record %1").arg(task);
    }
    // Reached only by types 1 to 5. A text that matched none of its type's state phrases fails
    // here, even if its amounts and names are right.
    if (stateTold.isEmpty())
        return QStringLiteral("the text says nothing of the record's state");
    for (qint64 a : std::as_const(amounts)) {
        if (!recordAmounts.contains(a))
            return QStringLiteral("%1元 is not the record's").arg(a);
    }
    for (const QString &name : std::as_const(named)) {
        if (!counterparts.contains(name))
            return QStringLiteral("%1 is not the counterpart").arg(name);
    }
    return {};
}

} // namespace

class TestMessageRequests : public QObject
{
    Q_OBJECT

private slots:
    void pagesNewestFirstAndTheFirstPageMarksRead()
    {
        InProcessService service(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        // Demo member index 4. Their existing messages are deleted first, so the pages hold only
        // the eight inserted below.
        const qint64 member = memberId(service, 4);
        service.exec("DELETE FROM messages WHERE user_id = ?", {member});
        // Eight messages, two of them at the same second: the id decides.
        for (int i = 0; i < 8; ++i)
            service.exec("INSERT INTO messages (user_id, type, task_id, title, content, created_at, is_read) "
                         "VALUES (?, ?, ?, 't', ?, ?, 0)",
                         {member, i % 6, 100 + i, QStringLiteral("消息%1").arg(i), 1781000000 + qMin(i, 6) * 60});

        const QJsonObject first = json(
            service.get(QStringLiteral("message/selectByPrimaryKey?userId=%1&currentPage=1&pageSize=6").arg(member)));
        QCOMPARE(first.value("status").toInt(), 1);
        const QJsonArray rows = first.value("result").toArray();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(0).toObject().value("content").toString(), QStringLiteral("消息7"));
        QCOMPARE(rows.at(1).toObject().value("content").toString(), QStringLiteral("消息6"));
        const QJsonObject top = rows.at(0).toObject();
        // The newest is message 7: type 7%6 = 1 and task 100+7 = 107.
        QCOMPARE(top.value("type").toInt(), 1);
        QCOMPARE(top.value("taskId").toInt(), 107);
        QVERIFY(top.value("messageId").toInteger() > 0);
        QCOMPARE(top.value("time").toString().size(), 19);
        // Zero unread after only the first page: the two messages that show only on page 2 are
        // marked read too.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ? AND is_read = 0", {member}), 0);

        const QJsonArray second =
            json(service.get(
                     QStringLiteral("message/selectByPrimaryKey?userId=%1&currentPage=2&pageSize=6").arg(member)))
                .value("result")
                .toArray();
        QCOMPARE(second.size(), 2);
        // Page 2 holds the remaining 8 - 6 = 2 messages, the oldest last. Page 3 is past the end
        // and comes back empty, not as an error.
        QCOMPARE(second.at(1).toObject().value("content").toString(), QStringLiteral("消息0"));
        QCOMPARE(json(service.get(
                          QStringLiteral("message/selectByPrimaryKey?userId=%1&currentPage=3&pageSize=6").arg(member)))
                     .value("result")
                     .toArray()
                     .size(),
                 0);
    }

    void malformedPagesAreRefused_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("page 0") << "userId=1&currentPage=0&pageSize=6";
        QTest::newRow("huge page size") << "userId=1&currentPage=1&pageSize=100000";
        QTest::newRow("no user") << "currentPage=1&pageSize=6";
        QTest::newRow("unknown user") << "userId=999&currentPage=1&pageSize=6";
    }

    void malformedPagesAreRefused()
    {
        QFETCH(QString, query);
        InProcessService service;
        // Status 0 and status -1 are both accepted. The test only needs the request not to
        // succeed.
        QVERIFY(json(service.get("message/selectByPrimaryKey?" + query)).value("status").toInt() < 1);
    }

    void deleteRemovesExactlyThatMessage()
    {
        InProcessService service;
        const qint64 member = memberId(service, 0);
        const qint64 before = service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ?", {member});
        // The newest of member index 0's messages is the one the other member tries to delete.
        const qint64 victim = service.scalar("SELECT MAX(id) FROM messages WHERE user_id = ?", {member});
        const QString address = QStringLiteral("message/delMessById?messageId=%1").arg(victim);
        // Another member's client cannot delete it.
        QCOMPARE(json(service.getAs(memberId(service, 1), address)).value("status").toInt(), 0);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE id = ?", {victim}), 1);

        const QJsonObject done = json(service.getAs(member, address));
        QCOMPARE(done.value("status").toInt(), 1);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE id = ?", {victim}), 0);
        // Exactly one fewer for the owner, so the delete removed nothing else of theirs.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ?", {member}), before - 1);
        // Twice: nothing left to delete.
        QCOMPARE(json(service.getAs(member, address)).value("status").toInt(), 0);
    }

    // Every demo message opens, for its own member, the record its text tells
    // of, and names that record's amounts, kind, state and counterparts.
    void everyDemoMessageOpensTheRecordItNames()
    {
        // Runs on the real clock, so any time comparisons the opened records make are against the
        // present.
        InProcessService service(QDateTime::currentDateTime());
        QSqlQuery messages(service.app->database().connection());
        QVERIFY(messages.exec("SELECT user_id, type, task_id, content FROM messages ORDER BY id"));
        QSet<int> typesWalked;
        while (messages.next()) {
            const int type = messages.value(1).toInt();
            const QString content = messages.value(3).toString();
            const QString wrong =
                disagreement(service, messages.value(0).toLongLong(), type, messages.value(2).toLongLong(), content);
            QVERIFY2(wrong.isEmpty(), qPrintable(content + QStringLiteral(": ") + wrong));
            typesWalked << type;
        }
        // Every message type from 0 to 5 must occur in the demo data, so every branch of
        // disagreement has been run at least once.
        for (int type = 0; type <= 5; ++type)
            QVERIFY2(typesWalked.contains(type), QByteArray::number(type));
    }

    // The messages the service writes as a member provides, gets principal and
    // interest, has the order grabbed, paid and its receipt confirmed: each,
    // when written, opens a record that shows what it names.
    void everyWrittenMessageNamesWhatItsRecordShows()
    {
        InProcessService service(QDateTime::currentDateTime());
        const qint64 zhang = memberId(service, 0), li = memberId(service, 1);
        // Starts after the newest demo message, so the first step reports only what it wrote
        // itself.
        qint64 seen = service.scalar("SELECT MAX(id) FROM messages");
        // The messages written since the last step, as "member type content".
        const auto written = [&] {
            QSqlQuery query(service.app->database().connection());
            query.prepare("SELECT id, user_id, type, task_id, content FROM messages WHERE id > ? ORDER BY id");
            query.addBindValue(seen);
            QStringList out;
            if (!query.exec())
                return QStringList{QStringLiteral("no messages read")};
            while (query.next()) {
                // Advances seen as rows are read, so each step sees only the messages written
                // since the previous call.
                seen = query.value(0).toLongLong();
                const qint64 member = query.value(1).toLongLong();
                const QString content = query.value(4).toString();
                const QString wrong =
                    disagreement(service, member, query.value(2).toInt(), query.value(3).toLongLong(), content);
                // A message that disagrees with its record gets " <- reason" appended. The exact
                // list comparisons below then fail with the reason in view.
                out << QStringLiteral("%1 %2 %3%4")
                           .arg(member == zhang ? "zhang"
                                : member == li  ? "li"
                                                : "other")
                           .arg(query.value(2).toInt())
                           .arg(content, wrong.isEmpty() ? QString() : QStringLiteral(" <- ") + wrong);
            }
            return out;
        };
        // Posts a money form as li, with li's session and the right second-level password. It
        // returns the reply's status.
        const auto money = [&](const char *path, const InProcessService::Fields &fields) {
            InProcessService::Fields all = fields;
            all << QPair<QString, QString>{"userId", QString::number(li)}
                << QPair<QString, QString>{"token", service.tokenFor(li)}
                << QPair<QString, QString>{"payPwd", messageDigest("123456")};
            return json(service.post(path, all)).value("status").toInt();
        };

        QCOMPARE(money("order/addProvideOrder", {{"sum", "1000"}}), 1);
        // Placing a provide order yields one type 0 system message, because the order has no match
        // to open yet.
        QCOMPARE(written(), QStringList{QStringLiteral("li 0 您提供帮助1000元的申请已提交，请等待匹配。")});

        QCOMPARE(
            money("order/addObtainOrder", {{"balance", "1000"}, {"interest", "200"}, {"bonus", "0"}, {"type1", "0"}}),
            1);
        // Principal 1000 and interest 200 each get their own type 3 bill message. Bonus 0 gets
        // none.
        QCOMPARE(written(), (QStringList{QStringLiteral("li 3 您获取帮助的本金1000元已从余额中扣除，待订单完成。"),
                                         QStringLiteral("li 3 您获取帮助的利息200元已从余额中扣除，待订单完成。")}));

        // li's newest get order, the one just placed, which zhang grabs next.
        const qint64 order = service.scalar("SELECT MAX(id) FROM orders WHERE user_id = ? AND type = 1", {li});
        QCOMPARE(json(service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(zhang).arg(order)))
                     .value("status")
                     .toInt(),
                 1);
        // Grabbing puts zhang on the paying side of li's order, so li, whose order was grabbed, is
        // the one told.
        QCOMPARE(written(), QStringList{QStringLiteral("li 2 您的获取订单已被抢单匹配，请留意对方的打款。")});

        const qint64 child = service.scalar("SELECT id FROM order_children WHERE payee_order_id = ?", {order});
        // zhang, as payer, uploads a proof image for the child order. li, the payee, gets a type 4
        // notice for 1000 + 200 = 1200.
        ServiceRequest upload = InProcessService::signedPost(
            "artical/orderRefund", {{"orderChildId", QString::number(child)}}, true, service.tokenFor(zhang));
        upload.files.append({"image", "proof.png", "image/png", DemoData::proof()});
        QCOMPARE(service.app->handle(upload).json().value("status").toInt(), 1);
        QCOMPARE(written(), QStringList{QStringLiteral("li 4 对方已向您打款1200元并上传了凭证，请核实后确认收款。")});

        QCOMPARE(json(service.getAs(li, QStringLiteral("sign/receiveMoney?orderChildId=%1").arg(child)))
                     .value("status")
                     .toInt(),
                 1);
        const QStringList confirmed = written();
        // contains rather than an exact list, because confirming can write further messages. These
        // two, a bill for zhang and a receipt notice of type 5 for zhang as payer, must be among
        // them.
        QVERIFY2(confirmed.contains(QStringLiteral("zhang 3 您提供帮助的1200元已全部确认收款，已转入本金余额。")),
                 qPrintable(confirmed.join('\n')));
        QVERIFY2(confirmed.contains(QStringLiteral("zhang 5 对方已确认收到您打款的1200元，订单已完成。")),
                 qPrintable(confirmed.join('\n')));
        // Whatever else the confirmation wrote must agree with its record too.
        for (const QString &line : confirmed)
            QVERIFY2(!line.contains(QStringLiteral(" <- ")), qPrintable(line));
        // After the whole flow, the service's own money books must still balance.
        QCOMPARE(service.moneyMismatch(), QString());
    }

    void aCreatedMessageIsPushedOnlyOnceItsTransactionCommits()
    {
        InProcessService service;
        RecordingOutlet outlet;
        const qint64 member = memberId(service, 1);
        const qint64 unread =
            service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ? AND is_read = 0", {member});
        // A payment notice for task 42, created below straight through Messages::create with the
        // outlet passed in by hand.
        const Messages::Message message{member, Messages::PaymentNotice, 42, QStringLiteral("打款通知"),
                                        QStringLiteral("对方已打款")};

        // Refused or failed: neither stored nor pushed.
        service.app->database().write([&](QSqlDatabase &db) {
            Messages::create(db, &outlet, message, 1781000000);
            return false;
        });
        // A throw after create must leave the exception to the caller and push nothing.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.app->database().write([&](QSqlDatabase &db) -> bool {
            Messages::create(db, &outlet, message, 1781000000);
            throw std::runtime_error("later step failed");
        }));
        QVERIFY(outlet.deliveries.isEmpty());

        qint64 id = 0;
        service.app->database().write([&](QSqlDatabase &db) {
            // The callback returns true, which commits, only if nothing was pushed yet. An early
            // push would roll the write back, and the task_id check below would then fail.
            id = Messages::create(db, &outlet, message, 1781000000);
            // Not yet: the transaction is still open.
            return outlet.deliveries.isEmpty();
        });
        QCOMPARE(outlet.deliveries.size(), 1);
        QCOMPARE(service.scalar("SELECT task_id FROM messages WHERE id = ?", {id}), 42);
        // Absent texts are stored empty rather than refused.
        service.app->database().write([&](QSqlDatabase &db) {
            // Empty title and content are stored and pushed like any other message. That makes two
            // deliveries.
            Messages::create(db, &outlet, {member, Messages::System, 0, QString(), QString()}, 1781000000);
            return true;
        });
        QCOMPARE(outlet.deliveries.size(), 2);
        const Delivery pushed = outlet.deliveries.first();
        QCOMPARE(pushed.alias, DemoData::members().at(1).code);
        // The payment notice's type is pushed as 4, the value the disagreement check reads as a
        // payment notice.
        QCOMPARE(pushed.payload.value("type").toInt(), 4);
        QCOMPARE(pushed.payload.value("task_id").toInt(), 42);
        const QJsonObject aps = pushed.payload.value("aps").toObject();
        QCOMPARE(aps.value("alert").toString(), QStringLiteral("对方已打款"));
        // The badge counts the member's unread messages, including the one just created, so unread
        // + 1.
        QCOMPARE(aps.value("badge").toInt(), unread + 1);
    }

    void aRequestThatMatchesAnOrderPushesToItsOwner()
    {
        InProcessService service(QDateTime::currentDateTime());
        RecordingOutlet outlet;
        service.app->setPushOutlet(&outlet);
        const qint64 grabber = memberId(service, 0);
        const qint64 owner = memberId(service, 1);
        // Picks an order of member index 1 whose offer deadline is still ahead, compared against
        // the real clock the service runs on.
        const qint64 order =
            service.scalar("SELECT id FROM orders WHERE user_id = ? AND offer_deadline > ? ORDER BY id LIMIT 1",
                           {owner, QDateTime::currentSecsSinceEpoch()});
        const QJsonObject reply =
            json(service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(grabber).arg(order)));
        QCOMPARE(reply.value("status").toInt(), 1);
        QCOMPARE(outlet.deliveries.size(), 1);
        QCOMPARE(outlet.deliveries.first().alias, DemoData::members().at(1).code);
        QCOMPARE(outlet.deliveries.first().payload.value("type").toInt(), 2);
        // Exactly one push, to the order's owner rather than the grabber: type 2 with the order as
        // its task.
        QCOMPARE(outlet.deliveries.first().payload.value("task_id").toInteger(), order);

        // A refused grab (the same order again) pushes nothing.
        json(service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(memberId(service, 4)).arg(order)));
        // The second grab's status is not checked. What matters is that a refusal produced no
        // push.
        QCOMPARE(outlet.deliveries.size(), 1);
    }

    // A provide order just placed waits for its match: its notice opens the
    // message list, not an order detail that has no child to show yet.
    void aPlacedProvideOrderIsToldAsASystemMessage()
    {
        InProcessService service(QDateTime::currentDateTime());
        RecordingOutlet outlet;
        service.app->setPushOutlet(&outlet);
        const qint64 li = memberId(service, 1);
        const QJsonObject placed =
            json(service.post("order/addProvideOrder",
                              {{"userId", QString::number(li)},
                               {"sum", "1000"},
                               {"token", service.tokenFor(li)},
                               {"payPwd", messageDigest("123456")}}));
        QCOMPARE(placed.value("status").toInt(), 1);
        QCOMPARE(outlet.deliveries.size(), 1);
        // A type 0 push with task 0, so the client opens the message list rather than an order.
        QCOMPARE(outlet.deliveries.first().payload.value("type").toInt(), 0);
        QCOMPARE(outlet.deliveries.first().payload.value("task_id").toInt(), 0);

        // The order itself, not matched: no child and nothing matched yet.
        const qint64 order = service.scalar("SELECT MAX(id) FROM orders WHERE user_id = ?", {li});
        QCOMPARE(service.scalar("SELECT state FROM orders WHERE id = ?", {order}), 0);
        const QJsonObject detail = json(
            service.getAs(li, QStringLiteral("order/selectProvideDetailList?orderId=%1&type=0").arg(order)));
        QCOMPARE(detail.value("status").toInt(), 1);
        // The detail does open, but with a zero sum and no children. A type 1 notice pointing here
        // would fail the empty-screen check in disagreement.
        QCOMPARE(detail.value("result").toObject().value("chliderMoneySum").toInt(), 0);
        QVERIFY(detail.value("result").toObject().value("list").toArray().isEmpty());
    }

    // The ledger's wallet messages travel like the others: each one pushed to
    // its member, naming the bill that the message opens.
    void walletMessagesOfTheLedgerArePushed()
    {
        InProcessService service(QDateTime::currentDateTime());
        RecordingOutlet outlet;
        service.app->setPushOutlet(&outlet);
        const qint64 zhang = memberId(service, 0), li = memberId(service, 1), zhao = memberId(service, 4);
        // The wallet pushes to demo member `index`.
        const auto walletPushes = [&](int index) {
            QList<QJsonObject> found;
            for (const Delivery &delivery : std::as_const(outlet.deliveries)) {
                if (delivery.alias == DemoData::members().at(index).code
                    && delivery.payload.value("type").toInt() == 3)
                    found << delivery.payload;
            }
            return found;
        };
        const auto namesAWalletMessage = [&](const QJsonObject &payload, qint64 member) {
            const qint64 bill = payload.value("task_id").toInteger();
            // The pushed task must be a bill of that member, and exactly one type 3 message of
            // that member must hold the same bill and the same text as the alert.
            return service.scalar("SELECT user_id FROM bills WHERE id = ?", {bill}) == member
                   && service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ? AND type = 3 AND task_id = ? "
                                     "AND content = ?",
                                     {member, bill, payload.value("aps").toObject().value("alert").toString()})
                          == 1;
        };

        // A get order takes the money from the balance at once.
        const QJsonObject obtained = json(service.post("order/addObtainOrder", {{"userId", QString::number(li)},
                                                                                 {"balance", "1000"},
                                                                                 {"interest", "0"},
                                                                                 {"bonus", "0"},
                                                                                 {"type1", "0"},
                                                                                 {"token", service.tokenFor(li)},
                                                                                 {"payPwd", messageDigest("123456")}}));
        QCOMPARE(obtained.value("status").toInt(), 1);
        // Only the principal is nonzero in this get order, so one bill push. The earlier flow with
        // interest 200 wrote two.
        QCOMPARE(walletPushes(1).size(), 1);
        QVERIFY(namesAWalletMessage(walletPushes(1).first(), li));

        // A confirmed receipt that settles the payer's order: the principal back
        // and the interest for the payer, the team bonus for the payer's inviter.
        const qint64 child = service.scalar(
            "SELECT id FROM order_children WHERE payer_id = ? AND payee_id = ? AND state = 1", {zhao, zhang});
        QVERIFY(child > 0);
        // Counts zhang's wallet pushes so far, so only the one the confirmation adds is checked.
        const int before = walletPushes(0).size();
        QCOMPARE(json(service.getAs(zhang, QStringLiteral("sign/receiveMoney?orderChildId=%1").arg(child)))
                     .value("status")
                     .toInt(),
                 1);
        // Two pushes for zhao, the payer, and each must name a bill of zhao's.
        QCOMPARE(walletPushes(4).size(), 2);
        for (const QJsonObject &payload : walletPushes(4))
            QVERIFY(namesAWalletMessage(payload, zhao));
        // zhang gets exactly one more wallet push, and it must name a bill of zhang's.
        QCOMPARE(walletPushes(0).size(), before + 1);
        QVERIFY(namesAWalletMessage(walletPushes(0).last(), zhang));
    }
};

QTEST_GUILESS_MAIN(TestMessageRequests)
#include "tst_messagerequests.moc"
