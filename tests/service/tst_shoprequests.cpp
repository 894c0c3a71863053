/*
 * Checks the shop contact request in-process. contacts_data gives, for each shop id, the expected
 * status and the qq, wx and tel values, and contacts fetches each row both as member 0 and as
 * member 1, comparing field by field. badShopIdsAreRefused_data lists malformed shopId values.
 * Each of them passes if it is refused either in the JSON status or by an HTTP status of 400 or
 * more.
 */
#include "InProcessService.h"

#include <QJsonObject>
#include <QtTest>

// "shop/findShopByShopId": a shop's contacts, before or after login.
class TestShopRequests : public QObject
{
    Q_OBJECT

private slots:
    void contacts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("contacts");
        QTest::newRow("every contact") << "shop/findShopByShopId?shopId=1" << 1
                                       << QJsonObject{
                                              {"qq", "800012345"}, {"wx", "vlm_service"}, {"tel", "4008001234"}};
        QTest::newRow("a telephone only")
            << "shop/findShopByShopId?shopId=2" << 1 << QJsonObject{{"tel", "4008005678"}};
        QTest::newRow("an empty QQ as entered") << "shop/findShopByShopId?shopId=3" << 1
                                                << QJsonObject{{"qq", ""}, {"wx", "vlm_help"}, {"tel", "4008009012"}};
        QTest::newRow("none") << "shop/findShopByShopId?shopId=4" << 1 << QJsonObject{};
        QTest::newRow("no such shop") << "shop/findShopByShopId?shopId=999" << 0 << QJsonObject{};
    }
    void contacts()
    {
        QFETCH(QString, address);
        QFETCH(int, status);
        QFETCH(QJsonObject, contacts);
        InProcessService service;
        // Before login (no token) as after it.
        for (qint64 member : {qint64(0), qint64(1)}) {
            const QJsonObject reply = service.getAs(member, address).json();
            // The default of -99 makes a missing or non-numeric status fail rather than pass as 0.
            QCOMPARE(reply.value("status").toInt(-99), status);
            if (status < 1) {
                QCOMPARE(reply.value("msg").toString(), QStringLiteral("店铺不存在"));
                continue;
            }
            const QJsonObject result = reply.value("result").toObject();
            // All three keys are compared even when the expected object lacks them. An absent key
            // is undefined on both sides, so the reply must omit it too, while the empty-QQ row
            // needs an empty string actually present.
            for (const char *kind : {"qq", "wx", "tel"})
                QCOMPARE(result.value(QLatin1String(kind)), contacts.value(QLatin1String(kind)));
        }
    }

    void badShopIdsAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("missing") << "shop/findShopByShopId";
        QTest::newRow("not a number") << "shop/findShopByShopId?shopId=1%20OR%201=1";
        QTest::newRow("negative") << "shop/findShopByShopId?shopId=-1";
    }
    void badShopIdsAreRefused()
    {
        QFETCH(QString, address);
        InProcessService service;
        const ServiceReply reply = service.getAs(0, address);
        // Either form of refusal counts; -99 stops a reply without a status from passing unless
        // its HTTP status is 400 or more.
        QVERIFY(reply.json().value("status").toInt(-99) < 1 || reply.httpStatus >= 400);
    }
};

QTEST_GUILESS_MAIN(TestShopRequests)
#include "tst_shoprequests.moc"
