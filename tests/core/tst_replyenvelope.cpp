/*
 * Checks that ReplyEnvelope::status and ReplyEnvelope::msg read a reply the same way whatever JSON
 * type the service used for each field. Digits sent as text count as a number, and a field that is
 * absent, null or unusable gives status 0 and an empty message.
 */
#include "ReplyEnvelope.h"

#include <QtTest>

// Every screen judges the service's envelope through these two readers, so
// a loosely typed reply is read the same way everywhere.
class TestReplyEnvelope : public QObject
{
    Q_OBJECT
private slots:
    void readsLooseTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("msg");
        QTest::newRow("plain") << QByteArray(R"({"status":1,"msg":"成功"})") << qint64(1) << "成功";
        QTest::newRow("status as text") << QByteArray(R"({"status":"2","msg":"请重新登录"})") << qint64(2)
                                        << "请重新登录";
        QTest::newRow("absent") << QByteArray("{}") << qint64(0) << "";
        QTest::newRow("null") << QByteArray(R"({"status":null,"msg":null})") << qint64(0) << "";
        // Text that is not a number gives status 0, while a numeric msg is turned into its text,
        // so 7 reads as "7".
        QTest::newRow("unusable status") << QByteArray(R"({"status":"ok","msg":7})") << qint64(0) << "7";
    }
    void readsLooseTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, status);
        QFETCH(QString, msg);
        const QJsonObject reply = QJsonDocument::fromJson(json).object();
        QCOMPARE(ReplyEnvelope::status(reply), status);
        QCOMPARE(ReplyEnvelope::msg(reply), msg);
        // An empty message is not enough: msg must never return a null QString, even when the
        // field is missing or null.
        QVERIFY(!ReplyEnvelope::msg(reply).isNull());
    }
};

QTEST_GUILESS_MAIN(TestReplyEnvelope)
#include "tst_replyenvelope.moc"
