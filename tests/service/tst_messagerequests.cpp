// The member's messages on the service: pages newest first, the first page
// marks them read, a delete removes exactly one; every message a request
// creates is pushed to the member's alias once its transaction commits.

#include "DemoData.h"
#include "InProcessService.h"
#include "Messages.h"
#include "PushOutlet.h"
#include "ServiceDatabase.h"

#include <QJsonArray>
#include <QMutex>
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
};

QTEST_GUILESS_MAIN(TestMessageRequests)
#include "tst_messagerequests.moc"
