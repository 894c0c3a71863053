// The account lists, their counts and order detail in-process, over the demo
// data and a fixed clock: what each list holds, what the badges count, and
// each child order seen from the owner's side of the payment.

#include "DemoMember.h"
#include "InProcessService.h"

#include <QJsonArray>
#include <QSet>
#include <QtTest>

namespace {
QJsonObject envelope(InProcessService &service, const QString &address)
{
    return service.get(address).json();
}

QJsonArray list(InProcessService &service, const QString &path, qint64 userId = 1)
{
    return envelope(service, QStringLiteral("%1?userId=%2").arg(path).arg(userId)).value("result").toArray();
}

// As the first member's client asks it.
QJsonObject detail(InProcessService &service, qint64 orderId, int type, qint64 asMember = 1)
{
    return service
        .getAs(asMember, QStringLiteral("order/selectProvideDetailList?orderId=%1&type=%2").arg(orderId).arg(type))
        .json();
}

// The first member's order of this type and state (the demo has one of each it uses).
qint64 orderOf(InProcessService &service, int type, int state)
{
    return service.scalar("SELECT id FROM orders WHERE user_id = 1 AND type = ? AND state = ? ORDER BY id LIMIT 1",
                          {type, state});
}
} // namespace

class TestOrderListRequests : public QObject
{
    Q_OBJECT
    const QDateTime m_now{QDate(2026, 6, 15), QTime(10, 0)};

private slots:
    // Each list holds the member's orders of its type only, every state the
    // rows draw, and counts for its badge exactly the rows in state 1 or 5.
    void listsAndCounts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("countKey");
        QTest::addColumn<QSet<int>>("states");
        QTest::newRow("provide") << "order/selectProvideList" << 0 << "proCount" << QSet<int>{0, 1, 2, 5};
        QTest::newRow("get") << "order/selectObtainList" << 1 << "getCount" << QSet<int>{0, 1, 2, 5};
        QTest::newRow("grabbed") << "order/selectUserGainOrder" << 2 << "qCount" << QSet<int>{1, 2};
    }
    void listsAndCounts()
    {
        QFETCH(QString, path);
        QFETCH(int, type);
        QFETCH(QString, countKey);
        QFETCH(QSet<int>, states);
        InProcessService service(m_now);
        const QJsonArray rows = list(service, path);
        QCOMPARE(qint64(rows.size()),
                 service.scalar("SELECT COUNT(*) FROM orders WHERE user_id = 1 AND type = ?", {type}));
        QSet<int> seen;
        int proceeding = 0;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const int state = row.value("state").toInt(-1);
            seen << state;
            QCOMPARE(row.value("type").toInt(-1), type);
            QVERIFY(!row.value("orderNo").toString().isEmpty());
            QCOMPARE(row.value("startTime").toString().size(), 19);
            QVERIFY(row.value("childerMoneySum").toDouble() <= row.value("money").toDouble());
            if (state == 0) {
                QVERIFY(!row.contains("matchesTime"));
            } else {
                QCOMPARE(row.value("matchesTime").toString().size(), 19);
            }
            if (state == 1) {
                // A matched order counts down to its payment deadline.
                QVERIFY(row.value("seconds").toInteger() > m_now.toSecsSinceEpoch());
            }
            if (state == 1 || state == 5)
                ++proceeding;
        }
        QCOMPARE(seen, states);
        const QJsonObject counts =
            envelope(service, QStringLiteral("order/findOrderCount?userId=1")).value("result").toObject();
        QCOMPARE(counts.value(countKey).toInt(-1), proceeding);
        QVERIFY(proceeding > 0);

        // Another member sees their own orders only.
        for (const QJsonValue &value : list(service, path, 2))
            QVERIFY(!rows.contains(value));
    }

    // One child of each kind, as the member who owns the order sees it: the
    // child's type gives the side, the counterpart is the other party, and
    // their parent is the member who invited them.
    void detailSeesTheOtherParty_data()
    {
        QTest::addColumn<int>("orderType");
        QTest::addColumn<int>("orderState");
        QTest::addColumn<int>("childType");
        QTest::addColumn<int>("orderStateShown");
        QTest::addColumn<QString>("counterpart");
        QTest::addColumn<QString>("parentCode");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("provide, matched, pays 李华") << 0 << 1 << 0 << 1 << DemoMember::second
                                                     << DemoMember::active << QStringList{};
        QTest::newRow("get, matched, paid by 周婷 (bank only)")
            << 1 << 1 << 1 << 1 << "13800000006"
            << DemoMember::second
            << QStringList{"realName", "bankName",     "bankBranch", "bankNumber",
                           "alipayName", "alipayNumber", "wxnumber"};
        QTest::newRow("grab, pays 赵强") << 2 << 1 << 2 << 1 << "13800000005"
                                         << DemoMember::active << QStringList{};
        QTest::newRow("completed provide") << 0 << 2 << 0 << 2 << "13800000005"
                                           << DemoMember::active << QStringList{};
    }
    void detailSeesTheOtherParty()
    {
        QFETCH(int, orderType);
        QFETCH(int, orderState);
        QFETCH(int, childType);
        QFETCH(int, orderStateShown);
        QFETCH(QString, counterpart);
        QFETCH(QString, parentCode);
        QFETCH(QStringList, absent);
        InProcessService service(m_now);
        const qint64 orderId = orderOf(service, orderType, orderState);
        const QJsonObject reply = detail(service, orderId, orderType);
        QCOMPARE(reply.value("status").toInt(), 1);
        const QJsonObject result = reply.value("result").toObject();
        QCOMPARE(result.value("chliderMoneySum").toInteger(),
                 service.scalar("SELECT matched_money FROM orders WHERE id = ?", {orderId}));
        const QJsonObject first = result.value("list").toArray().first().toObject();
        QCOMPARE(first.value("orderId").toInteger(), orderId);
        QCOMPARE(first.value("type").toInt(-1), childType);
        QCOMPARE(first.value("orderState").toInt(-1), orderStateShown);
        QCOMPARE(first.value("code").toString(), counterpart);
        QCOMPARE(first.value("userparentcode").toString(), parentCode);
        QVERIFY(!first.value("userparentnickame").toString().isEmpty());
        QVERIFY(first.value("userparentowncode").toString().startsWith("QX"));
        QVERIFY(first.value("ownCode").toString().startsWith("QX"));
        QVERIFY(first.value("orderNo").toString().startsWith("ZD"));
        QCOMPARE(first.value("money").toInteger(), service.scalar("SELECT money FROM orders WHERE id = ?", {orderId}));
        QVERIFY(first.value("orderChildId").toInteger() > 0);
        for (const QString &key : absent)
            QVERIFY2(!first.contains(key), qPrintable(key));
    }

    // Across the member's orders the demo shows every child state, both
    // sides, the grab-paid get side (type 3), and counterparts with only one
    // way to be paid; every order's matched total is the sum of its children.
    // Only the paying side learns where to pay: the get side's cells show
    // none of the payer's accounts, and its reply carries none.
    void demoChildrenCoverEveryCase()
    {
        InProcessService service(m_now);
        QSet<int> childStates, childTypes;
        QSet<QString> payWays;
        for (int type = 0; type < 3; ++type) {
            const QString path = type == 0   ? "order/selectProvideList"
                                 : type == 1 ? "order/selectObtainList"
                                             : "order/selectUserGainOrder";
            for (const QJsonValue &row : list(service, path)) {
                if (row.toObject().value("state").toInt() == 0)
                    continue;
                const qint64 orderId = row.toObject().value("orderId").toInteger();
                const QJsonObject result = detail(service, orderId, type).value("result").toObject();
                qint64 sum = 0;
                for (const QJsonValue &c : result.value("list").toArray()) {
                    const QJsonObject child = c.toObject();
                    childStates << child.value("childState").toInt();
                    childTypes << child.value("type").toInt();
                    sum += child.value("childMoney").toInteger();
                    QStringList ways;
                    for (const char *key : {"bankNumber", "alipayNumber", "wxnumber"})
                        if (child.contains(key))
                            ways << key;
                    if (type == 1)
                        QVERIFY2(ways.isEmpty(), qPrintable(ways.join('+')));
                    else
                        payWays << ways.join('+');
                }
                QVERIFY(!result.value("list").toArray().isEmpty());
                QCOMPARE(sum, result.value("chliderMoneySum").toInteger());
            }
        }
        QCOMPARE(childStates, (QSet<int>{0, 1, 2, 3, 5}));
        QCOMPARE(childTypes, (QSet<int>{0, 1, 2, 3}));
        QVERIFY(payWays.contains("bankNumber"));
        QVERIFY(payWays.contains("alipayNumber"));
        QVERIFY(payWays.contains("wxnumber"));
        QVERIFY(payWays.contains("bankNumber+alipayNumber+wxnumber"));
    }

    // What the first member's client may not read, or sends wrongly.
    void refusals_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("httpStatus");
        QTest::newRow("another member's list") << "order/selectProvideList?userId=2" << 403;
        QTest::newRow("another member's counts") << "order/findOrderCount?userId=2" << 403;
        QTest::newRow("list without member") << "order/selectObtainList?user=1" << 400;
        QTest::newRow("unknown order") << "order/selectProvideDetailList?orderId=99999&type=0" << 403;
        QTest::newRow("another member's order") << "order/selectProvideDetailList?orderId=1&type=1" << 403;
        QTest::newRow("order id not a number") << "order/selectProvideDetailList?orderId=1x&type=0" << 400;
        QTest::newRow("type beyond the lists") << "order/selectProvideDetailList?orderId=7&type=3" << 400;
        QTest::newRow("no type") << "order/selectProvideDetailList?orderId=7" << 400;
    }
    void refusals()
    {
        QFETCH(QString, address);
        QFETCH(int, httpStatus);
        InProcessService service(m_now);
        const ServiceReply reply = service.getAs(1, address);
        QCOMPARE(reply.httpStatus, httpStatus);
        QCOMPARE(reply.json().value("status").toInt(-1), 0);
        QVERIFY(!reply.json().value("msg").toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOrderListRequests)
#include "tst_orderlistrequests.moc"
