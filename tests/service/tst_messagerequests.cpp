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
        QMutexLocker lock(&mutex);
        deliveries.append({alias, payload});
    }
    void deliverToTag(const QString &tag, const QJsonObject &payload) override
    {
        QMutexLocker lock(&mutex);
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
    return QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

qint64 memberId(InProcessService &service, int index)
{
    return service.scalar("SELECT id FROM users WHERE code = ?", {DemoData::members().at(index).code});
}
} // namespace

class TestMessageRequests : public QObject
{
    Q_OBJECT

private slots:
    void pagesNewestFirstAndTheFirstPageMarksRead()
    {
        InProcessService service(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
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
        QCOMPARE(top.value("type").toInt(), 1);
        QCOMPARE(top.value("taskId").toInt(), 107);
        QVERIFY(top.value("messageId").toInteger() > 0);
        QCOMPARE(top.value("time").toString().size(), 19);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ? AND is_read = 0", {member}), 0);

        const QJsonArray second =
            json(service.get(
                     QStringLiteral("message/selectByPrimaryKey?userId=%1&currentPage=2&pageSize=6").arg(member)))
                .value("result")
                .toArray();
        QCOMPARE(second.size(), 2);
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
        QVERIFY(json(service.get("message/selectByPrimaryKey?" + query)).value("status").toInt() < 1);
    }

    void deleteRemovesExactlyThatMessage()
    {
        InProcessService service;
        const qint64 member = memberId(service, 0);
        const qint64 before = service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ?", {member});
        const qint64 victim = service.scalar("SELECT MAX(id) FROM messages WHERE user_id = ?", {member});
        const QString address = QStringLiteral("message/delMessById?messageId=%1").arg(victim);
        // Another member's client cannot delete it.
        QCOMPARE(json(service.getAs(memberId(service, 1), address)).value("status").toInt(), 0);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE id = ?", {victim}), 1);

        const QJsonObject done = json(service.getAs(member, address));
        QCOMPARE(done.value("status").toInt(), 1);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE id = ?", {victim}), 0);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ?", {member}), before - 1);
        // Twice: nothing left to delete.
        QCOMPARE(json(service.getAs(member, address)).value("status").toInt(), 0);
    }

    // Every demo message opens, for its own member, the record its text tells
    // of: an order detail with the matched children, the member's bill, or the
    // payment page of a child on the member's side of the payment; the amounts
    // and the counterparts the text names are that record's.
    void everyDemoMessageOpensTheRecordItNames()
    {
        InProcessService service(QDateTime::currentDateTime());
        QSqlDatabase db = service.app->database().connection();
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
        const QStringList everyName = names("SELECT realName FROM users WHERE realName IS NOT NULL", {});
        static const QRegularExpression amount(QStringLiteral("(\\d+)元"));

        QSqlQuery messages(db);
        QVERIFY(messages.exec("SELECT user_id, type, task_id, content FROM messages ORDER BY id"));
        QSet<int> typesWalked;
        while (messages.next()) {
            const qint64 member = messages.value(0).toLongLong();
            const int type = messages.value(1).toInt();
            const qint64 task = messages.value(2).toLongLong();
            const QString content = messages.value(3).toString();
            const QByteArray what = content.toUtf8();
            QList<qint64> amounts;
            for (auto it = amount.globalMatch(content); it.hasNext();)
                amounts << it.next().captured(1).toLongLong();
            QStringList named;
            for (const QString &name : everyName) {
                if (content.contains(name))
                    named << name;
            }

            QList<qint64> recordAmounts;
            QStringList counterparts;
            switch (type) {
            case 1:
            case 2: {
                const QJsonObject reply =
                    json(service.getAs(member, QStringLiteral("order/selectProvideDetailList?orderId=%1&type=%2")
                                                   .arg(task)
                                                   .arg(type - 1)));
                QVERIFY2(reply.value("status").toInt() == 1, what);
                // Not an empty screen: an order the account list would open.
                QVERIFY2(!reply.value("result").toObject().value("list").toArray().isEmpty(), what);
                QCOMPARE(service.scalar("SELECT user_id FROM orders WHERE id = ?", {task}), member);
                const qint64 orderType = service.scalar("SELECT type FROM orders WHERE id = ?", {task});
                QVERIFY2(type == 1 ? orderType != 1 : orderType == 1, what);
                recordAmounts << service.scalar("SELECT money FROM orders WHERE id = ?", {task});
                counterparts = names("SELECT u.realName FROM order_children c JOIN users u "
                                     "ON u.id IN (c.payer_id, c.payee_id) AND u.id <> ? "
                                     "WHERE c.payer_order_id = ? OR c.payee_order_id = ?",
                                     {member, task, task});
                break;
            }
            case 3:
                QVERIFY2(json(service.getAs(member, QStringLiteral("bill/billDetail?billId=%1").arg(task)))
                                 .value("status")
                                 .toInt()
                             == 1,
                         what);
                QCOMPARE(service.scalar("SELECT user_id FROM bills WHERE id = ?", {task}), member);
                recordAmounts << service.scalar("SELECT money FROM bills WHERE id = ?", {task});
                break;
            case 4:
            case 5: {
                QVERIFY2(json(service.getAs(member, QStringLiteral("order/payMoneyPage?orderChildId=%1").arg(task)))
                                 .value("status")
                                 .toInt()
                             == 1,
                         what);
                // A payment notice opens the payee's side, a receipt notice the payer's.
                const char *side = type == 4 ? "payee_id" : "payer_id";
                const char *other = type == 4 ? "payer_id" : "payee_id";
                QCOMPARE(service.scalar(QStringLiteral("SELECT %1 FROM order_children WHERE id = ?").arg(side), {task}),
                         member);
                recordAmounts << service.scalar("SELECT money FROM order_children WHERE id = ?", {task});
                counterparts = names(QStringLiteral("SELECT u.realName FROM order_children c JOIN users u "
                                                    "ON u.id = c.%1 WHERE c.id = ?")
                                         .arg(other),
                                     {task});
                break;
            }
            default:
                // A system message names no record to open.
                QVERIFY2(task == 0, what);
                typesWalked << type;
                continue;
            }
            typesWalked << type;
            for (qint64 a : std::as_const(amounts))
                QVERIFY2(recordAmounts.contains(a), what);
            for (const QString &name : std::as_const(named))
                QVERIFY2(counterparts.contains(name), what);
        }
        for (int type = 0; type <= 5; ++type)
            QVERIFY2(typesWalked.contains(type), QByteArray::number(type));
    }

    void aCreatedMessageIsPushedOnlyOnceItsTransactionCommits()
    {
        InProcessService service;
        RecordingOutlet outlet;
        const qint64 member = memberId(service, 1);
        const qint64 unread =
            service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ? AND is_read = 0", {member});
        const Messages::Message message{member, Messages::PaymentNotice, 42, QStringLiteral("打款通知"),
                                        QStringLiteral("对方已打款")};

        // Refused or failed: neither stored nor pushed.
        service.app->database().write([&](QSqlDatabase &db) {
            Messages::create(db, &outlet, message, 1781000000);
            return false;
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.app->database().write([&](QSqlDatabase &db) -> bool {
            Messages::create(db, &outlet, message, 1781000000);
            throw std::runtime_error("later step failed");
        }));
        QVERIFY(outlet.deliveries.isEmpty());

        qint64 id = 0;
        service.app->database().write([&](QSqlDatabase &db) {
            id = Messages::create(db, &outlet, message, 1781000000);
            // Not yet: the transaction is still open.
            return outlet.deliveries.isEmpty();
        });
        QCOMPARE(outlet.deliveries.size(), 1);
        QCOMPARE(service.scalar("SELECT task_id FROM messages WHERE id = ?", {id}), 42);
        // Absent texts are stored empty rather than refused.
        service.app->database().write([&](QSqlDatabase &db) {
            Messages::create(db, &outlet, {member, Messages::System, 0, QString(), QString()}, 1781000000);
            return true;
        });
        QCOMPARE(outlet.deliveries.size(), 2);
        const Delivery pushed = outlet.deliveries.first();
        QCOMPARE(pushed.alias, DemoData::members().at(1).code);
        QCOMPARE(pushed.payload.value("type").toInt(), 4);
        QCOMPARE(pushed.payload.value("task_id").toInt(), 42);
        const QJsonObject aps = pushed.payload.value("aps").toObject();
        QCOMPARE(aps.value("alert").toString(), QStringLiteral("对方已打款"));
        QCOMPARE(aps.value("badge").toInt(), unread + 1);
    }

    void aRequestThatMatchesAnOrderPushesToItsOwner()
    {
        InProcessService service(QDateTime::currentDateTime());
        RecordingOutlet outlet;
        service.app->setPushOutlet(&outlet);
        const qint64 grabber = memberId(service, 0);
        const qint64 owner = memberId(service, 1);
        const qint64 order =
            service.scalar("SELECT id FROM orders WHERE user_id = ? AND offer_deadline > ? ORDER BY id LIMIT 1",
                           {owner, QDateTime::currentSecsSinceEpoch()});
        const QJsonObject reply =
            json(service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(grabber).arg(order)));
        QCOMPARE(reply.value("status").toInt(), 1);
        QCOMPARE(outlet.deliveries.size(), 1);
        QCOMPARE(outlet.deliveries.first().alias, DemoData::members().at(1).code);
        QCOMPARE(outlet.deliveries.first().payload.value("type").toInt(), 2);
        QCOMPARE(outlet.deliveries.first().payload.value("task_id").toInteger(), order);

        // A refused grab (the same order again) pushes nothing.
        json(service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(memberId(service, 4)).arg(order)));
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
        QCOMPARE(outlet.deliveries.first().payload.value("type").toInt(), 0);
        QCOMPARE(outlet.deliveries.first().payload.value("task_id").toInt(), 0);

        // The order itself, not matched: no child and nothing matched yet.
        const qint64 order = service.scalar("SELECT MAX(id) FROM orders WHERE user_id = ?", {li});
        QCOMPARE(service.scalar("SELECT state FROM orders WHERE id = ?", {order}), 0);
        const QJsonObject detail = json(
            service.getAs(li, QStringLiteral("order/selectProvideDetailList?orderId=%1&type=0").arg(order)));
        QCOMPARE(detail.value("status").toInt(), 1);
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
        QCOMPARE(walletPushes(1).size(), 1);
        QVERIFY(namesAWalletMessage(walletPushes(1).first(), li));

        // A confirmed receipt that settles the payer's order: the principal back
        // and the interest for the payer, the team bonus for the payer's inviter.
        const qint64 child = service.scalar(
            "SELECT id FROM order_children WHERE payer_id = ? AND payee_id = ? AND state = 1", {zhao, zhang});
        QVERIFY(child > 0);
        const int before = walletPushes(0).size();
        QCOMPARE(json(service.getAs(zhang, QStringLiteral("sign/receiveMoney?orderChildId=%1").arg(child)))
                     .value("status")
                     .toInt(),
                 1);
        QCOMPARE(walletPushes(4).size(), 2);
        for (const QJsonObject &payload : walletPushes(4))
            QVERIFY(namesAWalletMessage(payload, zhao));
        QCOMPARE(walletPushes(0).size(), before + 1);
        QVERIFY(namesAWalletMessage(walletPushes(0).last(), zhang));
    }
};

QTEST_GUILESS_MAIN(TestMessageRequests)
#include "tst_messagerequests.moc"
