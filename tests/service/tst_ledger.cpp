// The ledger behind every money movement, and the finance and stock requests
// that read it, in-process over a fresh demo database and a fixed clock.

#include "DemoMember.h"
#include "InProcessService.h"
#include "Ledger.h"
#include "StringExtension.h"
#include "ServiceApp.h"
#include "Sql.h"

#include <QJsonArray>
#include <QtTest>

namespace {
using Fields = InProcessService::Fields;

// Runs the service in-process on a clock fixed in the constructor. Month sums and created_at
// comparisons therefore come out the same on every run.
class LedgerService : public InProcessService
{
public:
    LedgerService()
        : InProcessService(QDateTime(QDate(2026, 6, 15), QTime(10, 0)))
    {
    }

    QJsonObject getJson(const QString &address) { return get(address).json(); }
    QJsonObject postJson(const QString &path, const Fields &fields) { return post(path, fields).json(); }

    // Returns the token from the login reply, or an empty string if the reply has none.
    QString login(const QString &code)
    {
        return postJson("user/judgeUserBycp", {{"code", code}, {"pwd", StringExtension::md5String16(DemoMember::password)}})
            .value("token")
            .toString();
    }

    // Marks the child order as state 2 and books it in one write transaction. Returning true
    // commits both, and the result is whatever Ledger::pairConfirmed reports as booked.
    QList<qint64> pairConfirmed(qint64 childId)
    {
        QList<qint64> booked;
        app->database().write([&](QSqlDatabase &db) {
            Sql::exec(db, "UPDATE order_children SET state = 2 WHERE id = ?", {childId});
            booked = Ledger::pairConfirmed(db, childId, now.toSecsSinceEpoch());
            return true;
        });
        return booked;
    }

    // Sends the same number as billType and payStyle. billDetailAndRefusals shows that values
    // which disagree give a 400.
    QJsonArray bills(int userId, int filter)
    {
        return postJson("bill/selectBill", {{"userId", QString::number(userId)},
                                            {"billType", QString::number(filter)},
                                            {"payStyle", QString::number(filter)}})
            .value("result")
            .toArray();
    }

    // Pages are 10 rows. A page past the end comes back empty, which ends the callers' loops.
    QJsonArray billPage(int userId, int page)
    {
        return postJson(
                   "user/findBillByUserId",
                   {{"currentPage", QString::number(page)}, {"pageSize", "10"}, {"userId", QString::number(userId)}})
            .value("result")
            .toArray();
    }
};

// A missing or non-numeric status gives -99, so it matches none of the 1, 0 or -1 that the tests
// expect.
int ledgerStatus(const QJsonObject &reply)
{
    return reply.value("status").toInt(-99);
}
} // namespace

// Each test, and each data row, builds its own LedgerService, so every one starts from the fresh
// demo data.
class TestLedger : public QObject
{
    Q_OBJECT

private slots:
    // Each movement of money writes its bills in the same transaction, and the
    // balances stay exactly what the bills say.
    void movementsWriteBills_data()
    {
        QTest::addColumn<QString>("movement");
        // An empty movement runs only the checks around the switch, on untouched demo data.
        QTest::newRow("demo data") << "";
        QTest::newRow("get help") << "obtain";
        QTest::newRow("provide help") << "provide";
        QTest::newRow("grab") << "grab";
        QTest::newRow("grab, receipt confirmed") << "settle";
    }
    void movementsWriteBills()
    {
        QFETCH(QString, movement);
        LedgerService service;
        // An empty string means every wallet agrees with its bills. It is checked before and after
        // each movement.
        QCOMPARE(service.moneyMismatch(), QString());
        const qint64 billsBefore = service.scalar("SELECT COUNT(*) FROM bills");
        const QString token = service.login(DemoMember::active);
        // The hash of the second-level password the demo member is expected to use.
        // transferRefusals shows another value refused.
        const QString payPwd = StringExtension::md5String16("123456");
        if (movement == "obtain") {
            // Asks for 1000 from balance, 200 from interest and 500 from bonus, which is why three
            // withdrawals follow.
            const QJsonObject r = service.postJson("order/addObtainOrder", {{"userId", "1"},
                                                                            {"balance", "1000"},
                                                                            {"interest", "200"},
                                                                            {"bonus", "500"},
                                                                            {"type1", "0"},
                                                                            {"token", token},
                                                                            {"payPwd", payPwd}});
            QCOMPARE(ledgerStatus(r), 1);
            QCOMPARE(r.value("msg").toString(), QStringLiteral("获取成功"));
            // One withdrawal per balance, pending until the order is paid.
            QCOMPARE(
                service.scalar("SELECT COUNT(*) FROM bills WHERE user_id = 1 AND type = 1 AND symbol = 0 AND state = 0 "
                               "AND order_id = (SELECT MAX(id) FROM orders)"),
                3);
            // The wallet message names its bill.
            QCOMPARE(service.scalar("SELECT b.user_id FROM messages m JOIN bills b ON b.id = m.task_id "
                                    "WHERE m.id = (SELECT MAX(id) FROM messages) AND m.type = 3"),
                     1);
        } else if (movement == "provide") {
            // Read before the order, so the check below can expect exactly one coupon fewer.
            const qint64 coupons = service.scalar("SELECT ticket_count FROM users WHERE id = 1");
            // Raised before the order is placed, so it goes in under a cap of 10 per month.
            service.exec("UPDATE settings SET value = 10 WHERE name = 'provide_max_per_month'");
            const QJsonObject r = service.postJson(
                "order/addProvideOrder", {{"userId", "1"}, {"sum", "3000"}, {"token", token}, {"payPwd", payPwd}});
            QCOMPARE(ledgerStatus(r), 1);
            const qint64 orderId = service.scalar("SELECT MAX(id) FROM orders");
            QCOMPARE(service.scalar(
                         "SELECT COUNT(*) FROM bills WHERE order_id = ? AND symbol = 1 AND state = 0 AND money = 3000",
                         {orderId}),
                     1);
            // The coupon it used is on record with its order.
            QCOMPARE(
                service.scalar("SELECT COUNT(*) FROM coupon_records WHERE user_id = 1 AND type = 2 AND order_id = ?",
                               {orderId}),
                1);
            QCOMPARE(service.scalar("SELECT ticket_count FROM users WHERE id = 1"), coupons - 1);
        } else if (movement == "grab" || movement == "settle") {
            // Member 5's offered order of 5000, which member 1 then grabs.
            const qint64 offered =
                service.scalar("SELECT id FROM orders WHERE user_id = 5 AND type = 1 AND money = 5000");
            const qint64 interestBefore = service.scalar("SELECT interest FROM wallets WHERE user_id = 1");
            const qint64 balanceBefore = service.scalar("SELECT balance FROM wallets WHERE user_id = 1");
            QCOMPARE(ledgerStatus(service.getJson(QStringLiteral("order/gainOrder?userId=1&orderId=%1").arg(offered))), 1);
            const qint64 grabId = service.scalar("SELECT MAX(id) FROM orders");
            QCOMPARE(
                service.scalar("SELECT COUNT(*) FROM bills WHERE user_id = 1 AND order_id = ? AND state = 0", {grabId}),
                1);
            // Grabbing only writes a pending bill; the balance moves at settlement.
            QCOMPARE(service.scalar("SELECT balance FROM wallets WHERE user_id = 1"), balanceBefore);
            if (movement == "settle") {
                const qint64 child = service.scalar("SELECT id FROM order_children WHERE payer_order_id = ?", {grabId});
                const QList<qint64> booked = service.pairConfirmed(child);
                // Principal back, 10 % interest; the payee's withdrawal done; member 1 has no inviter.
                QCOMPARE(booked.size(), 3);
                // The 5000 principal comes back to the balance, and 10 % of 5000 = 500 goes to
                // interest.
                QCOMPARE(service.scalar("SELECT balance FROM wallets WHERE user_id = 1"), balanceBefore + 5000);
                QCOMPARE(service.scalar("SELECT interest FROM wallets WHERE user_id = 1"), interestBefore + 500);
                // Settlement leaves no pending bill on the offered order.
                QCOMPARE(service.scalar("SELECT COUNT(*) FROM bills WHERE order_id = ? AND state = 0", {offered}), 0);
                QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages m JOIN bills b ON b.id = m.task_id "
                                        "WHERE m.type = 3 AND b.order_id = ?",
                                        {grabId}),
                         2);
                // Settled once: a second confirmation books nothing.
                QVERIFY(service.pairConfirmed(child).isEmpty());
            }
        }
        QCOMPARE(service.moneyMismatch(), QString());
        // At least as many bills as before: no movement removes bills.
        QVERIFY(service.scalar("SELECT COUNT(*) FROM bills") >= billsBefore);
    }

    // An invited member's settled order earns the inviter the team bonus.
    void teamBonusOnSettlement()
    {
        // Member 2, invited by member 1, grabs member 5's order of 8000. At settlement member 1's
        // bonus grows by 400, which is 5 % of 8000, recorded as a bill of type 2.
        LedgerService service;
        const qint64 bonusBefore = service.scalar("SELECT bonus FROM wallets WHERE user_id = 1");
        const qint64 offered = service.scalar("SELECT id FROM orders WHERE user_id = 5 AND type = 1 AND money = 8000");
        QCOMPARE(ledgerStatus(service.getJson(QStringLiteral("order/gainOrder?userId=2&orderId=%1").arg(offered))), 1);
        const qint64 child = service.scalar("SELECT MAX(id) FROM order_children");
        service.pairConfirmed(child);
        QCOMPARE(service.scalar("SELECT bonus FROM wallets WHERE user_id = 1"), bonusBefore + 400);
        QCOMPARE(service.scalar("SELECT type FROM bills WHERE user_id = 1 ORDER BY id DESC LIMIT 1"), 2);
        QCOMPARE(service.moneyMismatch(), QString());
    }

    // A withdrawal larger than the balance rolls the whole transaction back.
    void overdraftRollsBack()
    {
        // The second record throws SqlError. The bill and the interest change from the first
        // record, for another member, must both be undone, so the counts match what was read
        // before.
        LedgerService service;
        const qint64 bills = service.scalar("SELECT COUNT(*) FROM bills");
        const qint64 interest = service.scalar("SELECT interest FROM wallets WHERE user_id = 2");
        QVERIFY_THROWS_EXCEPTION(SqlError, service.app->database().write([](QSqlDatabase &db) {
            Ledger::record(db, {2, Ledger::SystemChange, Ledger::Interest, Ledger::In, 1, Ledger::Done, 1});
            Ledger::record(db, {3, Ledger::GetHelp, Ledger::Principal, Ledger::Out, 1, Ledger::Done, 1});
            return true;
        }));
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM bills"), bills);
        QCOMPARE(service.scalar("SELECT interest FROM wallets WHERE user_id = 2"), interest);
    }

    // The bill list filter by filter, whole in one reply, newest first; and
    // every bill page by page, the same bills in the same order.
    void billListByFilter_data()
    {
        // Filter 4 lists every bill; 0 to 2 match the payStyle column.
        QTest::addColumn<int>("filter");
        QTest::newRow("all") << 4;
        QTest::newRow("principal") << 0;
        QTest::newRow("interest") << 1;
        QTest::newRow("bonus") << 2;
    }
    void billListByFilter()
    {
        QFETCH(int, filter);
        LedgerService service;
        // Counted straight from the table, so the list is checked against the stored bills, not
        // against itself.
        const qint64 expected =
            filter == 4 ? service.scalar("SELECT COUNT(*) FROM bills WHERE user_id = 1")
                        : service.scalar("SELECT COUNT(*) FROM bills WHERE user_id = 1 AND payStyle = ?", {filter});
        QVERIFY2(expected > 10, "the demo fills more than a screen of each filter");
        QList<qint64> listed;
        // Times compare as strings. Any time whose year is below 9999 sorts before this start
        // value, so the first row always passes.
        QString previous = "9999";
        for (const QJsonValue &v : service.bills(1, filter)) {
            const QJsonObject row = v.toObject();
            if (filter != 4)
                QCOMPARE(row.value("payStyle").toInt(), filter);
            // Non-increasing times mean newest first; equal times are allowed.
            QVERIFY(row.value("time").toString() <= previous);
            previous = row.value("time").toString();
            QVERIFY(!listed.contains(row.value("billId").toInteger()));
            listed.append(row.value("billId").toInteger());
        }
        QCOMPARE(listed.size(), expected);
        // Paging is checked only for the full list, since findBillByUserId takes no filter.
        if (filter != 4)
            return;

        QList<qint64> paged;
        // Runs until the first empty page. The size check below catches a page longer than 10.
        for (int page = 1;; ++page) {
            const QJsonArray rows = service.billPage(1, page);
            if (rows.isEmpty())
                break;
            QVERIFY(rows.size() <= 10);
            for (const QJsonValue &v : rows)
                paged.append(v.toObject().value("billId").toInteger());
        }
        // Compared as lists, so the pages must hold the same bills in the same order as the single
        // reply.
        QCOMPARE(paged, listed);
        // Another member's bills are not read with this member's session.
        QCOMPARE(service.postAs(2, "user/findBillByUserId", {{"currentPage", "1"}, {"pageSize", "10"}, {"userId", "1"}})
                     .httpStatus,
                 403);
    }

    void billDetailAndRefusals()
    {
        LedgerService service;
        // Member 1's newest bill, so the bill exists and belongs to member 1.
        const qint64 billId = service.scalar("SELECT MAX(id) FROM bills WHERE user_id = 1");
        const QString path = QStringLiteral("bill/billDetail?billId=%1").arg(billId);
        const QJsonObject detail = service.getAs(1, path).json();
        QCOMPARE(ledgerStatus(detail), 1);
        const QJsonObject bill = detail.value("result").toObject();
        for (const char *key : {"billNo", "money", "payStyle", "type", "time", "symbol", "state"})
            QVERIFY2(bill.contains(key), key);
        QVERIFY(bill.value("billNo").toString().startsWith("ZD"));
        // Another member's bill, or none at all, is not read.
        QCOMPARE(service.getAs(2, path).httpStatus, 403);
        // An id with no bill gets the same 403 as another member's bill.
        QCOMPARE(service.getAs(1, "bill/billDetail?billId=999999").httpStatus, 403);
        // A filter value beyond the table, or the two fields disagreeing, is not a request the client sends.
        QCOMPARE(service.post("bill/selectBill", {{"userId", "1"}, {"billType", "5"}, {"payStyle", "5"}}).httpStatus,
                 400);
        // 0 and 1 disagree, which is refused even though each alone is in range.
        QCOMPARE(service.post("bill/selectBill", {{"userId", "1"}, {"billType", "0"}, {"payStyle", "1"}}).httpStatus,
                 400);
    }

    void financePage()
    {
        LedgerService service;
        const QJsonObject page = service.getJson("Wallet/financePage?userId=1");
        QCOMPARE(ledgerStatus(page), 1);
        const QJsonObject result = page.value("result").toObject();
        const QJsonObject wallet = result.value("wallet").toObject();
        // The demo wallet of member 1, as the financePage reply is expected to show it.
        QCOMPARE(wallet.value("balance").toInteger(), 50000);
        QCOMPARE(wallet.value("interest").toInteger(), 3000);
        QCOMPARE(wallet.value("bonus").toInteger(), 2000);
        QCOMPARE(wallet.value("ticketCount").toInteger(), 5);
        QCOMPARE(result.value("codeSum").toInteger(), 3);
        // Midnight local time on the first day of the fixed clock's month. Both sums count bills
        // from then on.
        const qint64 monthStart = QDateTime(QDate(2026, 6, 1), QTime(0, 0)).toSecsSinceEpoch();
        // The provide sum counts only type 0 with payStyle 0; the obtain sum counts type 1 with
        // any payStyle.
        QCOMPARE(result.value("provideSum").toInteger(),
                 service.scalar(
                     "SELECT SUM(money) FROM bills WHERE user_id = 1 AND type = 0 AND payStyle = 0 AND created_at >= ?",
                     {monthStart}));
        QCOMPARE(result.value("obtainSum").toInteger(),
                 service.scalar("SELECT SUM(money) FROM bills WHERE user_id = 1 AND type = 1 AND created_at >= ?",
                                {monthStart}));
        // Both must be nonzero, so the two equalities above can't pass by comparing two empty
        // sums.
        QVERIFY(result.value("provideSum").toInteger() > 0);
        QVERIFY(result.value("obtainSum").toInteger() > 0);
        // Nobody is logged in as an unknown member: the client is asked to log in.
        QCOMPARE(ledgerStatus(service.getJson("Wallet/financePage?userId=99")), -1);
    }

    // Both stocks page by page: the records carry their kind and counterpart,
    // the codes their times and state.
    void stockPages()
    {
        // Walks the record pages until one comes back empty, counting rows.
        LedgerService service;
        int records = 0;
        for (int page = 1;; ++page) {
            const QJsonObject result =
                service
                    .getJson(QStringLiteral("user/findUserShareTicket?userId=1&currentPage=%1&pageSize=10").arg(page))
                    .value("result")
                    .toObject();
            // Every page repeats the member's current coupon count.
            QCOMPARE(result.value("ticketCount").toInteger(), 5);
            const QJsonArray rows = result.value("recordList").toArray();
            if (rows.isEmpty())
                break;
            for (const QJsonValue &v : rows) {
                const QJsonObject row = v.toObject();
                // Only record types 0 and 1 carry a counterpart, the kinds transferMovesStock
                // shows on each side of a transfer.
                QCOMPARE(row.contains("code"), row.value("type").toInt() < 2);
                if (row.contains("code"))
                    QVERIFY(row.value("ownCode").toString().startsWith("QX"));
            }
            records += rows.size();
        }
        QCOMPARE(records, service.scalar("SELECT COUNT(*) FROM coupon_records WHERE user_id = 1"));
        QVERIFY(records > 20);
        // Types 1 and 3 add to the stock and the others subtract. The net must equal the 5 coupons
        // held, so records and the stock agree.
        QCOMPARE(service.scalar("SELECT SUM(CASE WHEN type IN (1, 3) THEN count ELSE -count END) FROM coupon_records "
                                "WHERE user_id = 1"),
                 5);

        // type=1 asks for activation codes instead of coupon records.
        const QJsonObject codes = service.getJson("user/findUserShareTicket?userId=1&type=1&currentPage=1&pageSize=10")
                                      .value("result")
                                      .toObject();
        QCOMPARE(codes.value("count").toInteger(), 3);
        QCOMPARE(codes.value("countSum").toInteger(), 23);
        const QJsonArray page = codes.value("codeList").toArray();
        // A full first page of 10 shows the member has more than one page of codes.
        QCOMPARE(page.size(), 10);
        for (const QJsonValue &v : page) {
            const QJsonObject code = v.toObject();
            // A use time appears exactly when state is 1.
            QCOMPARE(code.contains("useTime"), code.value("state").toInt() == 1);
            // Every creation time has the same fixed length of 19 characters.
            QCOMPARE(code.value("createTime").toString().size(), 19);
        }
    }

    // The transfer's refusals, in the order the service checks them; nothing moves.
    void transferRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("ownCode");
        QTest::addColumn<QString>("payPassword");
        QTest::addColumn<QString>("msg");
        // "-" means the ownCode field is not sent at all, unlike the empty string used in
        // transferMovesStock.
        QTest::newRow("count 0") << DemoMember::second
                                 << "0"
                                 << "0"
                                 << "-"
                                 << "123456"
                                 << "转出数量至少为1";
        QTest::newRow("count -5") << DemoMember::second
                                  << "-5"
                                  << "0"
                                  << "-"
                                  << "123456"
                                  << "转出数量至少为1";
        // Member 1 holds 5 coupons, so 6 is one too many.
        QTest::newRow("more coupons than held") << DemoMember::second
                                                << "6"
                                                << "0"
                                                << "-"
                                                << "123456"
                                                << "您的提供券不足";
        // Member 1 has 3 unused codes, so 4 is one too many.
        QTest::newRow("more codes than held") << DemoMember::second
                                              << "4"
                                              << "1"
                                              << "-"
                                              << "123456"
                                              << "您的激活码不足";
        QTest::newRow("unknown phone") << "13900000009"
                                       << "1"
                                       << "0"
                                       << "-"
                                       << "123456"
                                       << "该手机号未注册";
        QTest::newRow("own phone") << DemoMember::active
                                   << "1"
                                   << "0"
                                   << "-"
                                   << "123456"
                                   << "不能向自己转出提供券";
        QTest::newRow("own phone, codes") << DemoMember::active
                                          << "1"
                                          << "1"
                                          << "-"
                                          << "123456"
                                          << "不能向自己转出激活码";
        QTest::newRow("member number of another") << DemoMember::second
                                                  << "1"
                                                  << "0"
                                                  << "QX100005"
                                                  << "123456"
                                                  << "会员编号与手机号不符";
        // 33 characters, one past the 32 the message names.
        QTest::newRow("member number longer than stored") << DemoMember::second << "1"
                                                          << "0" << QString(33, '1') << "123456"
                                                          << "会员编号最多32位";
        QTest::newRow("wrong second-level password") << DemoMember::second
                                                     << "1"
                                                     << "0"
                                                     << "-"
                                                     << "654321"
                                                     << "二级密码错误";
    }
    void transferRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, count);
        QFETCH(QString, type);
        QFETCH(QString, ownCode);
        QFETCH(QString, payPassword);
        QFETCH(QString, msg);
        LedgerService service;
        Fields fields{{"userId", "1"},
                      {"code", code},
                      {"count", count},
                      {"token", service.login(DemoMember::active)},
                      {"payPwd", StringExtension::md5String16(payPassword)}};
        // Without a type field the request moves coupons.
        if (type == "1")
            fields.append(qMakePair(QStringLiteral("type"), QStringLiteral("1")));
        if (ownCode != "-")
            fields.append(qMakePair(QStringLiteral("ownCode"), ownCode));
        const QJsonObject reply = service.postJson("user/shareTickettoUser", fields);
        QCOMPARE(ledgerStatus(reply), 0);
        QCOMPARE(reply.value("msg").toString(), msg);
        // Nothing moved: 5 coupons and 3 unused codes remain. Since the clock is fixed, any record
        // this request wrote would carry exactly the clock's time, and there is none.
        QCOMPARE(service.scalar("SELECT ticket_count FROM users WHERE id = 1"), 5);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM activation_codes WHERE user_id = 1 AND state = 0"), 3);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM coupon_records WHERE created_at = ?",
                                {service.now.toSecsSinceEpoch()}),
                 0);
    }

    void transferMovesStock_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("ownCode");
        QTest::newRow("coupons") << "0"
                                 << "-";
        // An ownCode given along with the phone, which has to match it.
        QTest::newRow("coupons, member number checked") << "0"
                                                        << "QX100002";
        QTest::newRow("coupons, member number cleared") << "0"
                                                        << "";
        QTest::newRow("codes") << "1"
                               << "-";
    }
    void transferMovesStock()
    {
        QFETCH(QString, type);
        QFETCH(QString, ownCode);
        LedgerService service;
        // Codes are counted as unused activation codes; coupons come from the user's ticket_count.
        const QString stock = type == "1" ? "SELECT COUNT(*) FROM activation_codes WHERE user_id = ? AND state = 0"
                                          : "SELECT ticket_count FROM users WHERE id = ?";
        const qint64 mine = service.scalar(stock, {1});
        const qint64 theirs = service.scalar(stock, {2});
        Fields fields{{"userId", "1"},
                      {"code", DemoMember::second},
                      {"count", "2"},
                      {"token", service.login(DemoMember::active)},
                      {"payPwd", StringExtension::md5String16("123456")}};
        if (type == "1")
            fields.append(qMakePair(QStringLiteral("type"), QStringLiteral("1")));
        if (ownCode != "-")
            fields.append(qMakePair(QStringLiteral("ownCode"), ownCode));
        const QJsonObject reply = service.postJson("user/shareTickettoUser", fields);
        QCOMPARE(ledgerStatus(reply), 1);
        QCOMPARE(reply.value("msg").toString(), QStringLiteral("转出成功"));
        // Exactly 2 leave member 1 and 2 reach member 2.
        QCOMPARE(service.scalar(stock, {1}), mine - 2);
        QCOMPARE(service.scalar(stock, {2}), theirs + 2);
        // Only coupons are checked here. The first record on page 1 is the newest: type 0 naming
        // the receiver for the sender, type 1 naming the sender for the receiver.
        if (type == "0") {
            // Recorded on both sides with the counterpart.
            const QJsonObject mineNow = service.getJson("user/findUserShareTicket?userId=1&currentPage=1&pageSize=10")
                                            .value("result")
                                            .toObject()
                                            .value("recordList")
                                            .toArray()
                                            .first()
                                            .toObject();
            QCOMPARE(mineNow.value("type").toInt(), 0);
            QCOMPARE(mineNow.value("code").toString(), DemoMember::second);
            QCOMPARE(mineNow.value("count").toInt(), 2);
            const QJsonObject theirsNow = service.getJson("user/findUserShareTicket?userId=2&currentPage=1&pageSize=10")
                                              .value("result")
                                              .toObject()
                                              .value("recordList")
                                              .toArray()
                                              .first()
                                              .toObject();
            QCOMPARE(theirsNow.value("type").toInt(), 1);
            QCOMPARE(theirsNow.value("code").toString(), DemoMember::active);
        }
    }

    // A stale session cannot transfer: the form leads back to login.
    void transferNeedsTheSession()
    {
        LedgerService service;
        // A real session exists, so the refusal below comes from the wrong token, not from there
        // being no login.
        service.login(DemoMember::active);
        const QJsonObject reply =
            service.postJson("user/shareTickettoUser", {{"userId", "1"},
                                                        {"code", DemoMember::second},
                                                        {"count", "1"},
                                                        {"token", "stale"},
                                                        {"payPwd", StringExtension::md5String16("123456")}});
        // -1 sends the client back to login, and member 1's 5 coupons are untouched.
        QCOMPARE(ledgerStatus(reply), -1);
        QCOMPARE(service.scalar("SELECT ticket_count FROM users WHERE id = 1"), 5);
    }
};

// Runs without a GUI application object, so the sockets and services work headless.
QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
