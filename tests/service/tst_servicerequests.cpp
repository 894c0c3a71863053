// The service's requests in-process: each reply's keys as the client reads
// them, the rules behind them, and the refusals of bad input, over a fresh
// demo database and a fixed clock.

#include "DemoMember.h"
#include "DemoData.h"
#include "InProcessService.h"
#include "Schema.h"
#include "StringExtension.h"
#include "ServiceApp.h"
#include "Sql.h"
#include "UploadStore.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QSqlError>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
// The service's own key, so requests signed here with it are ones the service accepts.
const QString kRequestKey = InProcessService::privateKey();
using Fields = InProcessService::Fields;

// The password digest as the client sends it.
QString requestDigest(const QString &typed)
{
    // The client never sends the typed password, only this digest of it.
    return StringExtension::md5String16(typed);
}

// A service over a fresh demo database and a fixed clock, driven without sockets.
class RequestService : public InProcessService
{
public:
    // Every test gets a fresh demo database and a clock that stands still until a test moves it
    // through now.
    RequestService()
        : InProcessService(QDateTime(QDate(2026, 6, 15), QTime(10, 0)))
    {
    }

    // Returns an empty string when the login is refused, since the reply then has no "token".
    QString login(const QString &code, const QString &password = DemoMember::password)
    {
        return post("user/judgeUserBycp", {{"code", code}, {"pwd", requestDigest(password)}}).json().value("token").toString();
    }

    // The grab list's offers as found under result.list2; an empty array if the reply has none.
    QJsonArray grabList(int userId = 1)
    {
        return get(QStringLiteral("order/selectGainOrder?userId=%1").arg(userId))
            .json()
            .value("result")
            .toObject()
            .value("list2")
            .toArray();
    }
};

int requestStatus(const ServiceReply &reply)
{
    // -99 stands for a reply without a numeric status, so it never mistakes an absent status for
    // 0, 1 or -1.
    return reply.json().value("status").toInt(-99);
}
// The grab list's status, asked on a thread of its own as a connection would.
int grabListStatus(InProcessService &service)
{
    // Signed and carrying member 1's token, so only the service's load can change the answer.
    const ServiceRequest request =
        InProcessService::signedGet("order/selectGainOrder?userId=1", true, service.tokenFor(1));
    int result = -99;
    // The thread is joined before returning, so capturing the result by reference stays valid; the
    // caller waits for the answer.
    std::thread([&] { result = requestStatus(service.app->handle(request)); }).join();
    return result;
}
QString requestMsg(const ServiceReply &reply)
{
    return reply.json().value("msg").toString();
}
// True if any row's orderId equals the given id.
bool listed(const QJsonArray &rows, qint64 orderId)
{
    for (const QJsonValue &row : rows)
        if (row.toObject().value("orderId").toInteger() == orderId)
            return true;
    return false;
}
} // namespace

class TestServiceRequests : public QObject
{
    Q_OBJECT
private slots:
    // One accepted row per demo member with that member's own password and expected state; refused
    // rows fill state and isSetPwd with zeros that are never read.
    void login_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("isSetPwd");
        for (const DemoData::Member &m : DemoData::members())
            QTest::newRow(qPrintable("member " + m.code))
                << m.code << m.password << 1 << m.state << !m.payPassword.isEmpty();
        QTest::newRow("wrong password") << DemoMember::active
                                        << "abc124" << 0 << 0 << false;
        QTest::newRow("unknown number") << "13900000000"
                                        << DemoMember::password << 0 << 0 << false;
        QTest::newRow("eleven non-digits") << "abcdefghijk"
                                           << DemoMember::password << 0 << 0 << false;
    }
    void login()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(int, expectedStatus);
        RequestService service;
        const QJsonObject reply =
            service.post("user/judgeUserBycp", {{"code", code}, {"pwd", requestDigest(password)}}).json();
        QCOMPARE(reply.value("status").toInt(), expectedStatus);
        QVERIFY(!reply.value("msg").toString().isEmpty());
        // Refusals return here, before the member-only columns are fetched.
        if (expectedStatus == 0) {
            QVERIFY(!reply.contains("token"));
            return;
        }
        QFETCH(int, state);
        QFETCH(bool, isSetPwd);
        // The token is exactly 32 upper-case hexadecimal characters.
        QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(reply.value("token").toString()).hasMatch());
        // isSetPwd must be a JSON boolean, not a number or string, and is true only for a member
        // with a second-level password.
        QVERIFY(reply.value("isSetPwd").isBool());
        QCOMPARE(reply.value("isSetPwd").toBool(), isSetPwd);
        const QJsonObject user = reply.value("result").toObject();
        QCOMPARE(user.value("code").toString(), code);
        QVERIFY(user.value("userId").toInteger() > 0);
        QCOMPARE(user.value("state").toInt(-1), state);
        for (const char *key : {"ownCode", "type", "type1", "regTime"})
            QVERIFY2(user.contains(key), key);
        // Secrets never travel back.
        for (const char *key : {"pwd", "payPwd", "password", "token"})
            QVERIFY2(!user.contains(key), key);
    }

    // The login by phone number alone is answered with a refusal the member
    // can read, and hands out nothing.
    void loginByPhoneAloneIsRefused()
    {
        RequestService service;
        const auto answer = service.get("user/login?code=13800000001");
        QCOMPARE(answer.httpStatus, 200);
        const QJsonObject reply = answer.json();
        QCOMPARE(reply.value("status").toInt(-1), 0);
        QCOMPARE(reply.value("msg").toString(), QStringLiteral("请使用手机号和密码登录"));
        QVERIFY(!reply.contains("token"));
        QVERIFY(reply.value("result").toObject().isEmpty());
    }

    // Five failures for one number within the window lock it for the window,
    // the right password included; other numbers are not affected; failures
    // further apart never add up. On the service's clock.
    void loginGuessingLocksTheNumber()
    {
        // Setting the failure delay to zero keeps the many refused logins below from slowing the
        // test.
        RequestService service;
        service.exec("UPDATE settings SET value = 0 WHERE name = 'login_failure_delay_ms'");
        const auto login = [&](const QString &code, const QString &password) {
            return service.post("user/judgeUserBycp", {{"code", code}, {"pwd", requestDigest(password)}}).json();
        };
        const QString locked = QStringLiteral("该手机号登录失败次数过多，请%1分钟后再试");
        // Four failures are refused for the password alone.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(login(DemoMember::active, "wrong").value("msg").toString(), QStringLiteral("手机号或密码错误"));
        service.now = service.now.addSecs(60);
        // The fifth, a minute later, locks the number for 15 minutes.
        QCOMPARE(login(DemoMember::active, "wrong").value("msg").toString(), locked.arg(15));
        const QJsonObject refused = login(DemoMember::active, DemoMember::password);
        QCOMPARE(refused.value("status").toInt(), 0);
        QCOMPARE(refused.value("msg").toString(), locked.arg(15));
        QVERIFY(!refused.contains("token"));
        QCOMPARE(login(DemoMember::second, DemoMember::password).value("status").toInt(), 1);

        // The lock started at the fifth failure; 14 minutes 30 seconds later 30 seconds remain,
        // shown as 1 minute, so the remainder is rounded up to whole minutes.
        service.now = service.now.addSecs(14 * 60 + 30);
        QCOMPARE(login(DemoMember::active, DemoMember::password).value("msg").toString(), locked.arg(1));
        // Exactly 15 minutes after the fifth failure the right password is accepted again.
        service.now = service.now.addSecs(30);
        QCOMPARE(login(DemoMember::active, DemoMember::password).value("status").toInt(), 1);

        // Four, a pause longer than the window, four more: no lock.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 4; ++i)
                QCOMPARE(login(DemoMember::active, "wrong").value("msg").toString(), QStringLiteral("手机号或密码错误"));
            // Each pause covers the full window, so the first four failures are no longer counted
            // when the next four come.
            service.now = service.now.addSecs(15 * 60);
        }
        QCOMPARE(login(DemoMember::active, DemoMember::password).value("status").toInt(), 1);

        // A number nobody has is locked like any other.
        for (int i = 0; i < 5; ++i)
            login("13900000000", "wrong");
        // After five failures the sixth reports the lock.
        QCOMPARE(login("13900000000", "wrong").value("msg").toString(), locked.arg(15));
    }

    void failedLoginIsSlowed()
    {
        RequestService service;
        // 150 ms for each failed login; the timer shows the reply waited at least that long.
        service.exec("UPDATE settings SET value = 150 WHERE name = 'login_failure_delay_ms'");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(requestStatus(service.post("user/judgeUserBycp", {{"code", DemoMember::active}, {"pwd", requestDigest("wrong")}})), 0);
        QVERIFY(timer.elapsed() >= 150);

        // Failed logins waiting out their delay, more of them than the
        // service lets work at once (half as many again as it has cores),
        // leave the service free for everyone else.
        service.exec("UPDATE settings SET value = 1500 WHERE name = 'login_failure_delay_ms'");
        // Member 2 is used for the held logins so that member 1's grab list below is a request of
        // another member.
        const ServiceRequest wrong =
            InProcessService::signedPost("user/judgeUserBycp", {{"code", DemoMember::second}, {"pwd", requestDigest("wrong")}});
        std::vector<std::thread> held;
        // Twice the core count plus one is more than the half-again-as-many the service lets work
        // at once.
        for (int i = 0; i < 2 * QThread::idealThreadCount() + 1; ++i)
            held.emplace_back([&] { service.app->handle(wrong); });
        // Gives the held logins time to start their delay before the grab list is asked.
        QThread::msleep(200);
        timer.restart();
        QCOMPARE(grabListStatus(service), 1);
        const qint64 served = timer.elapsed();
        // All held logins finish before the check, so none outlives the service.
        for (std::thread &t : held)
            t.join();
        // The grab list must be answered well within the 1500 ms delay the held logins are
        // serving.
        QVERIFY2(served < 1000, qPrintable(QStringLiteral("waited %1 ms").arg(served)));
    }

    void passwordDigestIsStoredSaltedNotAsSent()
    {
        RequestService service;
        QSqlDatabase db = service.app->database().connection();
        // The stored password column of every demo member, one row per member.
        QSqlQuery rows = Sql::exec(db, "SELECT password FROM users");
        QStringList stored;
        while (rows.next())
            stored << rows.value(0).toString();
        QCOMPARE(stored.size(), DemoData::members().size());
        for (const QString &s : stored) {
            // The client's digest of the shared password must not appear inside any stored value.
            QVERIFY(!s.contains(requestDigest(DemoMember::password), Qt::CaseInsensitive));
            QVERIFY(s.startsWith("pbkdf2-sha256$"));
        }
        // Same password, different salt.
        QCOMPARE(QSet<QString>(stored.begin(), stored.end()).size(), stored.size());
    }

    void newLoginReplacesTheToken()
    {
        RequestService service;
        const QString first = service.login(DemoMember::active);
        const QString second = service.login(DemoMember::active);
        // Each login hands out a new token.
        QVERIFY(first != second);
        const auto provide = [&](const QString &token) {
            return service.post("order/addProvideOrder",
                                {{"userId", "1"}, {"sum", "1000"}, {"token", token}, {"payPwd", requestDigest("123456")}});
        };
        // The first token no longer works once the second login replaced it, and neither an empty
        // token nor another member's token is taken; all three get status -1.
        QCOMPARE(requestStatus(provide(first)), -1);
        QCOMPARE(requestStatus(provide("")), -1);
        QCOMPARE(requestStatus(provide(service.login(DemoMember::second))), -1); // another member's token
        QCOMPARE(requestStatus(provide(second)), 1);
    }

    void grabListOffersOpenOrdersOnly()
    {
        RequestService service;
        const QJsonArray rows = service.grabList();
        // The demo data holds six offers, and only the five whose deadline is still ahead are
        // listed.
        QCOMPARE(rows.size(), 5); // the sixth offer has expired
        qint64 previous = 0;
        bool ownListed = false;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            for (const char *key :
                 {"orderId", "orderNo", "money", "seconds", "startTime", "createTime", "state", "type", "userA"})
                QVERIFY2(row.contains(key), key);
            // "seconds" is the offer's deadline in seconds since the epoch, so it lies ahead of
            // the service's clock.
            QVERIFY(row.value("seconds").toInteger() > service.now.toSecsSinceEpoch());
            // Within a day: the countdown shows hours within one day.
            QVERIFY(row.value("seconds").toInteger() - service.now.toSecsSinceEpoch() < 86400);
            // Rows come in order of deadline, earliest first.
            QVERIFY(row.value("seconds").toInteger() >= previous);
            previous = row.value("seconds").toInteger();
            QCOMPARE(row.value("startTime").toString().size(), 19);
            ownListed |= row.value("userA").toInt() == 1;
        }
        // The list includes the member's own order.
        QVERIFY(ownListed); // the client itself refuses the member's own order
    }

    // A new get order is offered for a day, the window its countdown can show,
    // whatever a longer stored setting says.
    void aNewGetOrderIsOfferedForADay_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("offered");
        // -1 leaves the stored setting as it is; the offered window is the stored one, capped at
        // 86400 seconds: two days give 86400, an hour gives 3600.
        QTest::newRow("default") << qint64(-1) << qint64(86400);
        QTest::newRow("two days stored") << qint64(2 * 86400) << qint64(86400);
        QTest::newRow("an hour stored") << qint64(3600) << qint64(3600);
    }
    void aNewGetOrderIsOfferedForADay()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, offered);
        RequestService service;
        if (stored >= 0)
            service.exec("UPDATE settings SET value = ? WHERE name = 'offer_seconds'", {stored});
        const ServiceReply reply = service.post("order/addObtainOrder", {{"userId", "2"},
                                                                         {"balance", "1000"},
                                                                         {"interest", "0"},
                                                                         {"bonus", "0"},
                                                                         {"type1", "0"},
                                                                         {"token", service.login(DemoMember::second)},
                                                                         {"payPwd", requestDigest("123456")}});
        QCOMPARE(requestStatus(reply), 1);
        // MAX(id) picks the order just made, as ids only grow.
        const qint64 order = service.scalar("SELECT MAX(id) FROM orders WHERE user_id = 2");
        QCOMPARE(service.scalar("SELECT offer_deadline FROM orders WHERE id = ?", {order})
                     - service.now.toSecsSinceEpoch(),
                 offered);
    }

    // A grab gives a day to pay, the window the payment countdown can show,
    // whatever a longer stored setting says.
    void aGrabIsPaidWithinADay_data() { aNewGetOrderIsOfferedForADay_data(); }
    void aGrabIsPaidWithinADay()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, offered);
        RequestService service;
        if (stored >= 0)
            service.exec("UPDATE settings SET value = ? WHERE name = 'pay_seconds'", {stored});
        const QJsonObject offer = service.grabList().at(0).toObject();
        const qint64 orderId = offer.value("orderId").toInteger();
        // The grabber is member 1 or 2, whichever does not own the offer.
        const int grabber = offer.value("userA").toInteger() == 1 ? 2 : 1;
        QCOMPARE(requestStatus(
                     service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(grabber).arg(orderId))),
                 1);
        // Both the grabbed order's deadline and the latest deadline among its children are now
        // plus the offered window.
        QCOMPARE(service.scalar("SELECT deadline FROM orders WHERE id = ?", {orderId}) - service.now.toSecsSinceEpoch(),
                 offered);
        QCOMPARE(service.scalar("SELECT MAX(deadline) FROM order_children WHERE payee_order_id = ?", {orderId})
                     - service.now.toSecsSinceEpoch(),
                 offered);
    }

    void grabMatchesTheOrderOnce()
    {
        RequestService service;
        const qint64 orderId = service.grabList().at(0).toObject().value("orderId").toInteger();
        const qint64 owner = service.grabList().at(0).toObject().value("userA").toInteger();
        const int grabber = owner == 1 ? 2 : 1;
        // Owner, grabber and this other member always come out three different members: an owner
        // of 1 gives 2 and 5, an owner of 5 gives 1 and 2, any other owner 1 and 5.
        const int other = owner == 5 ? 2 : 5;
        const qint64 grabsBefore =
            service.scalar("SELECT COUNT(*) FROM orders WHERE type = 2 AND user_id = ?", {grabber});
        const ServiceReply reply =
            service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(grabber).arg(orderId));
        QCOMPARE(requestStatus(reply), 1);
        QVERIFY(!requestMsg(reply).isEmpty());
        // Once grabbed, the order leaves the grab list.
        QVERIFY(!listed(service.grabList(), orderId));
        const ServiceReply again =
            service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(other).arg(orderId));
        // A second grab by another member is refused, and the order keeps state 1 from the first.
        QCOMPARE(requestStatus(again), 0);
        QCOMPARE(service.scalar("SELECT state FROM orders WHERE id = ?", {orderId}), 1);
        // The grabber gained exactly one order of type 2, and one child order links the grabbed
        // order to the grabber as payer.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM orders WHERE type = 2 AND user_id = ?", {grabber}),
                 grabsBefore + 1);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM order_children WHERE payee_order_id = ? AND payer_id = ?",
                                {orderId, grabber}),
                 1);
    }

    void grabRefusals_data()
    {
        QTest::addColumn<int>("userId");
        QTest::addColumn<int>("orderId");
        QTest::addColumn<QString>("message");
        // Order and member ids refer to the demo data: order 4 is member 1's own, 6 has expired, 7
        // is no offer; member 3 is not activated and member 4 lacks first-login data.
        QTest::newRow("own order") << 1 << 4 << QStringLiteral("自己的订单，不能抢喔");
        QTest::newRow("expired offer") << 1 << 6 << QStringLiteral("该订单已过抢单时间");
        QTest::newRow("not an offer") << 2 << 7 << QStringLiteral("该订单已被抢走了");
        QTest::newRow("unknown order") << 1 << 999 << QStringLiteral("订单不存在");
        QTest::newRow("not activated") << 3 << 1 << QStringLiteral("您的帐号未激活，请先激活");
        QTest::newRow("first-login data missing") << 4 << 1 << QStringLiteral("请先完善个人资料");
    }
    void grabRefusals()
    {
        QFETCH(int, userId);
        QFETCH(int, orderId);
        QFETCH(QString, message);
        RequestService service;
        const qint64 grabs = service.scalar("SELECT COUNT(*) FROM orders WHERE type = 2");
        const ServiceReply reply =
            service.get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(userId).arg(orderId));
        QCOMPARE(requestStatus(reply), 0);
        QCOMPARE(requestMsg(reply), message);
        // A refused grab adds no order of type 2.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM orders WHERE type = 2"), grabs);
    }

    void offerEndsAtItsDeadline()
    {
        RequestService service;
        const QJsonObject first = service.grabList().at(0).toObject(); // the earliest deadline
        // At the very second of the deadline the offer has ended, so a deadline is not included in
        // its window.
        service.now = QDateTime::fromSecsSinceEpoch(first.value("seconds").toInteger());
        QVERIFY(!listed(service.grabList(), first.value("orderId").toInteger()));
        const ServiceReply late =
            service.get(QStringLiteral("order/gainOrder?userId=1&orderId=%1").arg(first.value("orderId").toInteger()));
        // A grab at that second gets the expired-offer message.
        QCOMPARE(requestMsg(late), QStringLiteral("该订单已过抢单时间"));
    }

    void judgeFirstReportsLimitsFromTheDatabase()
    {
        RequestService service;
        const QJsonObject first = service.get("order/judgeFirst?userId=2").json().value("result").toObject();
        // Member 2 has provided nothing yet, so flag is true and the first-provide limits apply.
        QCOMPARE(first.value("flag").toBool(), true);
        QCOMPARE(first.value("provideMin").toInt(), 5000);
        QCOMPARE(first.value("provideMax").toInt(), 50000);
        QCOMPARE(first.value("provideMaxCount").toInt(), 3);
        QCOMPARE(first.value("userProvideCount").toInt(), 0);
        QCOMPARE(first.value("ticketCount").toInt(), 3);

        QSqlDatabase db = service.app->database().connection();
        // The limits are read on each request: the changed setting shows in the next reply.
        Sql::exec(db, "UPDATE settings SET value = 8000 WHERE name = 'provide_first_max'");
        const QJsonObject later = service.get("order/judgeFirst?userId=1").json().value("result").toObject();
        QCOMPARE(later.value("flag").toBool(), false);
        QCOMPARE(later.value("provideMin").toInt(), 8000);
        // Member 1's two provide orders of this month in the demo data are counted.
        QCOMPARE(later.value("userProvideCount").toInt(), 2); // two of this month in the demo data
        QCOMPARE(later.value("ticketCount").toInt(), 5);
    }

    void provideOrder_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("payPassword");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QString>("message");
        // Only this row succeeds; each refusal row tests one rule: the second-level password wrong
        // or unset, the account not activated, a sum that is not a multiple of 1000, or one above
        // the limit.
        QTest::newRow("done") << DemoMember::active
                              << "10000"
                              << "123456" << 1 << QStringLiteral("提供成功");
        QTest::newRow("wrong second-level password") << DemoMember::active
                                                     << "10000"
                                                     << "654321" << 0 << QStringLiteral("二级密码错误");
        QTest::newRow("no second-level password") << "13800000005"
                                                  << "1000"
                                                  << "123456" << 0 << QStringLiteral("请先设置二级密码");
        QTest::newRow("not activated") << "13800000003"
                                       << "1000"
                                       << "123456" << 0 << QStringLiteral("您的帐号未激活，请先激活");
        QTest::newRow("not a thousand") << DemoMember::active
                                        << "1500"
                                        << "123456" << 0 << QStringLiteral("请输入1000倍数");
        // Member 2's first provide order is capped at 5000, against 50000 for later ones.
        QTest::newRow("first one above its limit") << DemoMember::second
                                                   << "6000"
                                                   << "123456" << 0 << QStringLiteral("输入金额应在1000到5000之间");
        QTest::newRow("above the limit") << DemoMember::active
                                         << "60000"
                                         << "123456" << 0 << QStringLiteral("输入金额应在1000到50000之间");
    }
    void provideOrder()
    {
        QFETCH(QString, phone);
        QFETCH(QString, sum);
        QFETCH(QString, payPassword);
        QFETCH(int, expectedStatus);
        QFETCH(QString, message);
        RequestService service;
        const QString token = service.login(phone);
        const qint64 userId = service.scalar("SELECT id FROM users WHERE code = ?", {phone});
        const qint64 tickets = service.scalar("SELECT ticket_count FROM users WHERE id = ?", {userId});
        const qint64 orders = service.scalar("SELECT COUNT(*) FROM orders WHERE user_id = ?", {userId});
        // Token from the member's own login, so the sum and pay password alone decide the outcome.
        const ServiceReply reply = service.post(
            "order/addProvideOrder",
            {{"userId", QString::number(userId)}, {"sum", sum}, {"token", token}, {"payPwd", requestDigest(payPassword)}});
        QCOMPARE(requestStatus(reply), expectedStatus);
        QCOMPARE(requestMsg(reply), message);
        // A success uses one provide coupon and adds one order; a refusal changes neither.
        const qint64 done = expectedStatus == 1 ? 1 : 0;
        QCOMPARE(service.scalar("SELECT ticket_count FROM users WHERE id = ?", {userId}), tickets - done);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM orders WHERE user_id = ?", {userId}), orders + done);
        // After the success two such orders exist, so the demo data already holds one open 10000
        // provide order for this member.
        if (done) // waits to be matched, not offered for grabbing
            QCOMPARE(service.scalar("SELECT COUNT(*) FROM orders WHERE user_id = ? AND type = 0 AND state = 0 "
                                    "AND money = ? AND offer_deadline IS NULL",
                                    {userId, sum}),
                     2);
    }

    void provideCountAndCouponsRunOut()
    {
        RequestService service;
        const QString token = service.login(DemoMember::active);
        const Fields fields{{"userId", "1"}, {"sum", "2000"}, {"token", token}, {"payPwd", requestDigest("123456")}};
        // With two of this month's three used, one more goes through and the next is refused.
        QCOMPARE(requestStatus(service.post("order/addProvideOrder", fields)), 1);
        QCOMPARE(requestMsg(service.post("order/addProvideOrder", fields)), QStringLiteral("本月的提供数量已用完"));
        // A month on, the monthly count starts over, so with no coupons left the coupon refusal is
        // what comes back.
        service.now = service.now.addMonths(1);
        QSqlDatabase db = service.app->database().connection();
        Sql::exec(db, "UPDATE users SET ticket_count = 0 WHERE id = 1");
        QCOMPARE(requestMsg(service.post("order/addProvideOrder", fields)), QStringLiteral("您的提供券已不足"));
    }

    void walletAndObtainOrder()
    {
        RequestService service;
        const QJsonObject wallet = service.get("Wallet/selectByPrimaryKey?userId=1").json().value("result").toObject();
        // Member 1's wallet in the demo data: 50000 principal, 3000 interest and 2000 bonus.
        QCOMPARE(wallet.value("balance").toInt(), 50000);
        QCOMPARE(wallet.value("interest").toInt(), 3000);
        QCOMPARE(wallet.value("bonus").toInt(), 2000);

        const QString token = service.login(DemoMember::active);
        const ServiceReply reply = service.post("order/addObtainOrder", {{"userId", "1"},
                                                                         {"balance", "10000"},
                                                                         {"interest", "1000"},
                                                                         {"bonus", "500"},
                                                                         {"type1", "0"},
                                                                         {"token", token},
                                                                         {"payPwd", requestDigest("123456")}});
        QCOMPARE(requestStatus(reply), 1);
        QCOMPARE(requestMsg(reply), QStringLiteral("获取成功"));
        const QJsonObject after = service.get("Wallet/selectByPrimaryKey?userId=1").json().value("result").toObject();
        // Each part of the wallet drops by the amount asked: 50000 - 10000, 3000 - 1000 and 2000 -
        // 500.
        QCOMPARE(after.value("balance").toInt(), 40000);
        QCOMPARE(after.value("interest").toInt(), 2000);
        QCOMPARE(after.value("bonus").toInt(), 1500);
        // The new get order is offered to the others.
        const qint64 orderId = service.scalar("SELECT MAX(id) FROM orders WHERE user_id = 1 AND type = 1");
        QVERIFY(listed(service.grabList(2), orderId));
        // The new order's money is the sum of the three parts asked, 10000 + 1000 + 500 = 11500.
        QCOMPARE(service.scalar("SELECT money FROM orders WHERE id = ?", {orderId}), 11500);
    }

    // Many server threads at once, each with its own connection: the balance
    // check and the debit of one withdrawal never interleave with another's.
    void concurrentWithdrawalsNeverOverdraw()
    {
        RequestService service;
        // The database runs in WAL mode, where other connections can read while one writes.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
        const QString token = service.login(DemoMember::active);
        // Every request asks for 1000 of principal and nothing else, with one token shared by all
        // threads.
        const Fields fields{{"userId", "1"}, {"balance", "1000"}, {"interest", "0"},           {"bonus", "0"},
                            {"type1", "0"},  {"token", token},    {"payPwd", requestDigest("123456")}};
        std::atomic<int> done{0}, refused{0}, other{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 10; ++i) {
                    const int s = requestStatus(service.post("order/addObtainOrder", fields));
                    (s == 1 ? done : s == 0 ? refused : other) += 1;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // 8 threads times 10 requests make 80; 50000 of principal covers 50 of them, so 30 are
        // refused and none ends any other way.
        QCOMPARE(done.load(), 50); // 50000 of principal, 1000 at a time
        QCOMPARE(refused.load(), 30);
        QCOMPARE(other.load(), 0);
        // The principal ends at exactly zero, never below.
        QCOMPARE(service.scalar("SELECT balance FROM wallets WHERE user_id = 1"), 0);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM orders WHERE user_id = 1 AND type = 1 AND type1 IS NOT NULL"),
                 50);
    }

    void obtainRefusals_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<Fields>("amounts");
        QTest::addColumn<QString>("message");
        // Each row leaves the wallet as it was and returns its own message: nothing asked,
        // interest not a multiple of 200, principal above the cap, principal or bonus above its
        // balance.
        QTest::newRow("nothing asked") << DemoMember::active << Fields{{"balance", "0"}, {"interest", "0"}, {"bonus", "0"}}
                                       << QStringLiteral("获取金额不能为空，请输入金额");
        QTest::newRow("interest step") << DemoMember::active
                                       << Fields{{"balance", "1000"}, {"interest", "300"}, {"bonus", "0"}}
                                       << QStringLiteral("利息获取输入的金额应为200的倍数");
        QTest::newRow("principal cap") << DemoMember::active
                                       << Fields{{"balance", "41000"}, {"interest", "0"}, {"bonus", "0"}}
                                       << QStringLiteral("本金获取金额不能超过40000");
        // Member 5's principal is below 41000, and the balance refusal comes instead of the cap
        // one.
        QTest::newRow("principal balance first")
            << "13800000005" << Fields{{"balance", "41000"}, {"interest", "0"}, {"bonus", "0"}}
            << QStringLiteral("本金余额不足");
        // 2500 of bonus against a balance of 2000.
        QTest::newRow("bonus balance") << DemoMember::active
                                       << Fields{{"balance", "0"}, {"interest", "0"}, {"bonus", "2500"}}
                                       << QStringLiteral("奖金余额不足");
    }
    void obtainRefusals()
    {
        QFETCH(QString, phone);
        QFETCH(Fields, amounts);
        QFETCH(QString, message);
        RequestService service;
        const QString token = service.login(phone);
        const qint64 userId = service.scalar("SELECT id FROM users WHERE code = ?", {phone});
        const qint64 before =
            service.scalar("SELECT balance + interest + bonus FROM wallets WHERE user_id = ?", {userId});
        Fields fields = amounts;
        // The amounts come first, then the same member, coupon type, token and pay password for
        // every row.
        fields << QPair<QString, QString>{"userId", QString::number(userId)} << QPair<QString, QString>{"type1", "0"}
               << QPair<QString, QString>{"token", token} << QPair<QString, QString>{"payPwd", requestDigest("123456")};
        // Copying member 1's second-level password lets member 5's request get past that check to
        // the amounts.
        if (phone == "13800000005") { // has no second-level password yet: give it the same as member 1
            QSqlDatabase db = service.app->database().connection();
            Sql::exec(db, "UPDATE users SET pay_password = (SELECT pay_password FROM users WHERE id = 1) WHERE id = ?",
                      {userId});
        }
        const ServiceReply reply = service.post("order/addObtainOrder", fields);
        QCOMPARE(requestStatus(reply), 0);
        QCOMPARE(requestMsg(reply), message);
        QCOMPARE(service.scalar("SELECT balance + interest + bonus FROM wallets WHERE user_id = ?", {userId}), before);
    }

    void messagesVersionAndAnnouncements()
    {
        RequestService service;
        const QJsonObject count = service.get("message/findNewsCount?userId=1").json();
        QCOMPARE(count.value("status").toInt(), 1);
        QVERIFY(count.value("result").isDouble());
        // The count of new messages is a JSON number, 2 for member 1.
        QCOMPARE(count.value("result").toInt(), 2);

        const QJsonObject version = service.get("team/checkVersion?versionId=1").json();
        QCOMPARE(version.value("status").toInt(), 1);
        const QJsonObject v = version.value("result").toObject();
        QVERIFY(v.value("versionNum").isString());
        QVERIFY(v.value("url").isString());
        // mandatoryUpdate is a number, the other version fields strings.
        QVERIFY(v.value("mandatoryUpdate").isDouble());
        QVERIFY(v.value("content").isString());

        const QJsonObject top = service.get("artical/selectTopArticle").json();
        QCOMPARE(top.value("status").toInt(), 1);
        // The announcements reply carries a count equal to the number of demo members.
        QCOMPARE(top.value("count").toInt(), DemoData::members().size());
        const QJsonArray articles = top.value("result").toArray();
        QVERIFY(!articles.isEmpty());
        for (const char *key : {"articleId", "title", "time", "auther", "content", "type"})
            QVERIFY2(articles.at(0).toObject().contains(key), key);
    }

    void articlePagesArePublicHtml()
    {
        RequestService service;
        // Built by hand and handled directly: the query reaches the handler only through
        // signedText, while path holds the bare path.
        ServiceRequest plain; // as a web view sends it: no signing headers
        plain.method = "GET";
        plain.path = "artical/shareArticle";
        plain.signedText = "artical/shareArticle?articleId=9";
        const ServiceReply page = service.app->handle(plain);
        QCOMPARE(page.httpStatus, 200);
        QVERIFY(page.contentType.startsWith("text/html"));
        QVERIFY(QString::fromUtf8(page.body).contains(QStringLiteral("提供帮助说明")));

        plain.signedText = "artical/shareArticle?articleId=404";
        // An unknown article gives 404.
        QCOMPARE(service.app->handle(plain).httpStatus, 404);
        plain.signedText = "artical/shareArticle?articleId=<script>";
        const ServiceReply bad = service.app->handle(plain);
        // A non-numeric id gives 400, and the reply does not repeat the bad text.
        QCOMPARE(bad.httpStatus, 400);
        QVERIFY(!bad.body.contains("<script>"));

        QSqlDatabase db = service.app->database().connection();
        // Article content is stored with markup and an ampersand, and the page shows it with &, <
        // and > escaped.
        Sql::exec(db, "UPDATE articles SET content = ? WHERE id = 3", {QStringLiteral("<b>粗体</b> & 更多")});
        plain.signedText = "artical/shareArticle?articleId=3";
        const QString escaped = QString::fromUtf8(service.app->handle(plain).body);
        QVERIFY(escaped.contains(QStringLiteral("&lt;b&gt;粗体&lt;/b&gt; &amp; 更多")));
    }

    void activation()
    {
        RequestService service;
        // Member 3 starts with 2 codes.
        QCOMPARE(service.post("Wallet/findUserJcode", {{"userId", "3"}}).json().value("result").toInt(), 2);
        const ServiceReply done = service.post("user/judgeCodeByState", {{"userId", "3"}});
        QCOMPARE(requestStatus(done), 1);
        QCOMPARE(requestMsg(done), QStringLiteral("帐号已激活"));
        QCOMPARE(service.scalar("SELECT state FROM users WHERE id = 3"), 1);
        // The code that activated the account is the member's oldest, now marked used.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM activation_codes WHERE user_id = 3 AND state = 0"), 1);
        QCOMPARE(service.scalar("SELECT state FROM activation_codes WHERE user_id = 3 ORDER BY id LIMIT 1"), 1);
        QVERIFY(service.scalar("SELECT used_at FROM activation_codes WHERE user_id = 3 ORDER BY id LIMIT 1") > 0);
        // An account already activated is refused a second activation.
        QCOMPARE(requestStatus(service.post("user/judgeCodeByState", {{"userId", "3"}})), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("address");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QByteArray>("intruder");
        QTest::addColumn<bool>("signIt");
        QTest::addColumn<int>("httpStatus");
        // Rows run from the checks made first to those made last: intruder header and sign give
        // 403, an unknown path 404, a wrong method 405, and bad field names or values 400.
        QTest::newRow("no intruder") << "GET"
                                     << "order/selectGainOrder?userId=1" << Fields{} << QByteArray() << true << 403;
        QTest::newRow("other intruder") << "GET"
                                        << "order/selectGainOrder?userId=1" << Fields{} << QByteArray("android") << true
                                        << 403;
        QTest::newRow("bad sign") << "GET"
                                  << "order/selectGainOrder?userId=1" << Fields{} << QByteArray("ios") << false << 403;
        // Unsigned, an unknown path gets 403 rather than 404: the sign is checked before the path
        // is looked up.
        QTest::newRow("unsigned unknown path") << "GET"
                                               << "nothing/here?x=1" << Fields{} << QByteArray("ios") << false << 403;
        QTest::newRow("unknown path") << "GET"
                                      << "nothing/here?x=1" << Fields{} << QByteArray("ios") << true << 404;
        QTest::newRow("wrong method") << "POST"
                                      << "order/selectGainOrder" << Fields{{"userId", "1"}} << QByteArray("ios") << true
                                      << 405;
        // "user" stands where "userId" belongs, so the needed field is missing.
        QTest::newRow("missing field") << "GET"
                                       << "order/selectGainOrder?user=1" << Fields{} << QByteArray("ios") << true
                                       << 400;
        QTest::newRow("not a number") << "GET"
                                      << "order/gainOrder?userId=1&orderId=1x" << Fields{} << QByteArray("ios") << true
                                      << 400;
        // A number too large for 64 bits is refused, not wrapped.
        QTest::newRow("huge number") << "GET"
                                     << "order/gainOrder?userId=1&orderId=99999999999999999999999" << Fields{}
                                     << QByteArray("ios") << true << 400;
        QTest::newRow("negative id") << "GET"
                                     << "Wallet/selectByPrimaryKey?userId=-1" << Fields{} << QByteArray("ios") << true
                                     << 400;
        // The same name twice in a POST body is refused like a repeated query name.
        QTest::newRow("repeated field") << "POST"
                                        << "Wallet/findUserJcode" << Fields{{"userId", "1"}, {"userId", "2"}}
                                        << QByteArray("ios") << true << 400;
        QTest::newRow("huge amount") << "POST"
                                     << "order/addObtainOrder" << Fields{{"userId", "1"},   {"balance", "100000000000"},
                                                                         {"interest", "0"}, {"bonus", "0"},
                                                                         {"type1", "0"},    {"token", "x"},
                                                                         {"payPwd", "x"}}
                                     << QByteArray("ios") << true << 400;
        QTest::newRow("float amount") << "POST"
                                      << "order/addProvideOrder"
                                      << Fields{{"userId", "1"}, {"sum", "1000.5"}, {"token", "x"}, {"payPwd", "x"}}
                                      << QByteArray("ios") << true << 400;
        // A phone number of 5000 digits is refused before any lookup.
        QTest::newRow("over-long phone") << "POST"
                                         << "user/judgeUserBycp"
                                         << Fields{{"code", QString(5000, '1')}, {"pwd", requestDigest(DemoMember::password)}}
                                         << QByteArray("ios") << true << 400;
    }
    void refusals()
    {
        QFETCH(QString, method);
        QFETCH(QString, address);
        QFETCH(Fields, fields);
        QFETCH(QByteArray, intruder);
        QFETCH(bool, signIt);
        QFETCH(int, httpStatus);
        RequestService service;
        // As member 1's client sends them: these are refused for what they say, not for who sends them.
        const QString token = service.tokenFor(1);
        // A POST takes only the path, without any query, and sends its fields in the body.
        ServiceRequest request = method == "GET"
                                     ? InProcessService::signedGet(address, signIt, token)
                                     : InProcessService::signedPost(address.section('?', 0, 0), fields, signIt, token);
        request.intruder = intruder;
        const qint64 money = service.scalar("SELECT SUM(balance + interest + bonus) FROM wallets");
        const qint64 orders = service.scalar("SELECT COUNT(*) FROM orders");
        const ServiceReply reply = service.app->handle(request);
        QCOMPARE(reply.httpStatus, httpStatus);
        const QJsonObject envelope = reply.json();
        // Every refusal has status 0, a message and a null result, and leaves all wallets and
        // orders unchanged.
        QCOMPARE(envelope.value("status").toInt(-1), 0);
        QVERIFY(!envelope.value("msg").toString().isEmpty());
        QVERIFY(envelope.value("result").isNull());
        QCOMPARE(service.scalar("SELECT SUM(balance + interest + bonus) FROM wallets"), money);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM orders"), orders);
    }

    void scriptedReplyReplacesOneAnswer()
    {
        RequestService service;
        ReplyOverrides::Scripted scripted;
        // One scripted reply with status 2 stands in for the next answer to order/gainOrder.
        scripted.reply = ServiceReply::envelope(2, QStringLiteral("请重新登录"));
        scripted.remaining = 1;
        service.app->overrides().set("order/gainOrder", scripted);
        // The unsigned request is still refused by the signature check and does not use up the
        // scripted reply, which the next signed request receives.
        QCOMPARE(requestStatus(service.get("order/gainOrder?userId=1&orderId=4", false)), 0); // still signature-checked
        QCOMPARE(requestStatus(service.get("order/gainOrder?userId=1&orderId=4")), 2);
        // After one use the real handler answers again, here with the own-order refusal.
        QCOMPARE(requestMsg(service.get("order/gainOrder?userId=1&orderId=4")), QStringLiteral("自己的订单，不能抢喔"));
    }

    void resetStartsFromTheDemoData()
    {
        RequestService service;
        // Member 1 grabs order 1, so it leaves the grab list.
        QCOMPARE(requestStatus(service.get("order/gainOrder?userId=1&orderId=1")), 1);
        const QString path = service.app->database().filePath();
        // The app is dropped before its files are removed, so no connection holds them open.
        service.app.reset();
        QVERIFY(ServiceDatabase::removeFiles(path));
        QVERIFY(service.open(path));
        // Reopening the same path with no file rebuilds the demo data, so order 1 is offered
        // again.
        QVERIFY(listed(service.grabList(), 1));
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM users"), DemoData::members().size());
    }

    // Members' data is the service user's alone, whatever the umask.
    void filesAtRestArePrivate()
    {
        // With umask 0 any mode the service failed to narrow would leave its files readable by
        // all.
        const mode_t previous = ::umask(0);
        RequestService service;
        // An activation writes to the database, so the -wal and -shm files exist for the checks
        // below.
        QCOMPARE(requestStatus(service.post("user/judgeCodeByState", {{"userId", "3"}})), 1); // written through the WAL
        const QString stored = service.app->uploads().store("proof", DemoData::avatar(), nullptr);
        ::umask(previous);
        QVERIFY(!stored.isEmpty());
        const QString database = service.app->database().filePath();
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        // The User flags mirror the Owner flags for files this process owns, so they are masked
        // out; what remains must be read and write for the owner and nothing for group or others.
        for (const QString &path : {database, database + "-wal", database + "-shm"})
            QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser), owner);
        const QString uploads = service.app->uploads().rootDir();
        // Folders keep the owner's execute flag as well, so they can be entered.
        for (const QString &folder : {uploads, uploads + "/proof"})
            QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     owner | QFile::ExeOwner);
    }

    void databaseOfAnotherSchemaIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.sqlite");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec("CREATE TABLE users (id INTEGER PRIMARY KEY)");
            // A schema number the service does not know.
            QSqlQuery(db).exec("PRAGMA user_version = 99");
            db.close();
        }
        QSqlDatabase::removeDatabase("old");
        ServiceApp app(path, dir.filePath("uploads"), kRequestKey);
        QString error;
        QVERIFY(!app.open(&error));
        // The error tells how to start over with "--reset".
        QVERIFY2(error.contains("--reset"), qPrintable(error));
    }

    // A file made before the schema came in numbered steps: stamped 2 by the
    // service of that time, or 0 by an older one whose children had no payment
    // times yet and whose open offers' index had its first name.
    void databaseOfEarlierServiceIsBroughtForward_data()
    {
        QTest::addColumn<int>("stamped");
        QTest::newRow("stamped 2") << 2;
        QTest::newRow("never stamped") << 0;
    }
    void databaseOfEarlierServiceIsBroughtForward()
    {
        QFETCH(int, stamped);
        // The fixture is read from the source tree named by QX_SOURCE_DIR.
        QFile fixture(QDir(QString::fromLocal8Bit(qgetenv("QX_SOURCE_DIR")))
                          .filePath("tests/service/fixtures/schema-before-steps.sql"));
        QVERIFY2(fixture.open(QIODevice::ReadOnly), qPrintable(fixture.fileName()));
        const QString script = QString::fromUtf8(fixture.readAll());
        QTemporaryDir dir;
        const QString path = dir.filePath("earlier.sqlite");
        QHash<QString, qint64> rowsBefore;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "earlier");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // Statements in the fixture are separated by ";" at line ends.
            for (const QString &statement : script.split(";\n", Qt::SkipEmptyParts)) {
                QSqlQuery q(db);
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text() + ": " + statement));
            }
            // Turns the fixture into the unstamped form: the three child time columns dropped, the
            // open-offers index under its first name, schema number 0.
            if (stamped == 0) {
                for (const char *column : {"completed_at", "paid_at", "matched_at"})
                    QVERIFY(QSqlQuery(db).exec(QString("ALTER TABLE order_children DROP COLUMN %1").arg(column)));
                QVERIFY(QSqlQuery(db).exec("DROP INDEX orders_open_offers_by_deadline"));
                QVERIFY(QSqlQuery(db).exec("CREATE INDEX orders_open_offers ON orders (offer_deadline, id) "
                                           "WHERE state = 0 AND offer_deadline IS NOT NULL"));
                QVERIFY(QSqlQuery(db).exec("PRAGMA user_version = 0"));
            }
            QSqlQuery tables(db);
            QVERIFY(tables.exec("SELECT name FROM sqlite_master WHERE type = 'table'"));
            QStringList names;
            while (tables.next())
                names << tables.value(0).toString();
            // Row counts per table before upgrading, to check that bringing the file forward keeps
            // every row.
            for (const QString &table : std::as_const(names)) {
                QSqlQuery count(db);
                QVERIFY(count.exec("SELECT COUNT(*) FROM " + table) && count.next());
                rowsBefore.insert(table, count.value(0).toLongLong());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("earlier");
        QCOMPARE(rowsBefore.value("users"), 2);

        // Twice: the second open finds nothing left to do.
        for (int open = 0; open < 2; ++open) {
            RequestService service;
            QString error;
            QVERIFY2(service.open(path, &error), qPrintable(error));
            QCOMPARE(service.scalar("PRAGMA user_version"), Schema::version());
            for (auto it = rowsBefore.cbegin(); it != rowsBefore.cend(); ++it)
                QCOMPARE(service.scalar("SELECT COUNT(*) FROM " + it.key()), it.value());
            // The old index name is gone and the new one exists once.
            QCOMPARE(service.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'orders_open_offers'"), 0);
            QCOMPARE(service.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'orders_open_offers_by_deadline'"),
                     1);

            // The paid child reads with its times (none kept before the
            // column existed), and the member's rows are as they were.
            const QJsonObject page = service.getAs(1, "order/payMoneyPage?orderChildId=1").json();
            QCOMPARE(page.value("status").toInt(), 1);
            // Only a file stamped 2 had paid_at, so only then is its value kept to compare.
            if (stamped == 2)
                QCOMPARE(service.scalar("SELECT paid_at FROM order_children WHERE id = 1"), 1700005600);
            QCOMPARE(service.scalar("SELECT balance FROM wallets WHERE user_id = 1"), 1000);
            QCOMPARE(service.scalar("SELECT COUNT(*) FROM sign_days WHERE user_id = 1"), 1);
        }
    }

    void uploadsGetTheServicesNames_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("stored");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray jpeg, png;
        QBuffer jb(&jpeg), pb(&png);
        image.save(&jb, "JPEG");
        image.save(&pb, "PNG");
        // Only JPEG and PNG images within the limits are stored; the rest are refused and leave
        // nothing behind.
        QTest::newRow("jpeg") << jpeg << "head" << true;
        QTest::newRow("png") << png << "proof" << true;
        QTest::newRow("not an image") << QByteArray("#!/bin/sh\nrm -rf /\n") << "head" << false;
        QTest::newRow("truncated jpeg") << jpeg.left(3) << "head" << false;
        // Any image plus DefaultMaxBytes more bytes is over the byte limit.
        QTest::newRow("too big") << (png + QByteArray(UploadStore::DefaultMaxBytes, '\0')) << "head" << false;
        // One pixel wider than MaxPixels, in both formats.
        QImage wide(UploadStore::MaxPixels + 1, 1, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QByteArray wideJpeg, widePng;
        QBuffer wjb(&wideJpeg), wpb(&widePng);
        wide.save(&wjb, "JPEG");
        wide.save(&wpb, "PNG");
        QTest::newRow("jpeg side over the limit") << wideJpeg << "head" << false;
        QTest::newRow("png side over the limit") << widePng << "proof" << false;
        // Keeps the "IDAT" tag and the 8 bytes after it, so the file stops inside its image data.
        QTest::newRow("png cut in its pixels") << png.left(png.indexOf("IDAT") + 12) << "proof" << false;
        // A folder name that climbs out of the store is refused.
        QTest::newRow("folder escapes") << png << "../etc" << false;
    }
    void uploadsGetTheServicesNames()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, folder);
        QFETCH(bool, stored);
        QTemporaryDir dir;
        UploadStore store(dir.path());
        QString error;
        const QString path = store.store(folder, data, &error);
        QCOMPARE(!path.isEmpty(), stored);
        if (!stored) {
            QVERIFY(!error.isEmpty());
            // A refusal comes with an error and writes nothing into the store's folder.
            QVERIFY(QDir(dir.path()).isEmpty());
            return;
        }
        // The service picks the name: "upload/", the folder, 36 hexadecimal digits and dashes, and
        // an extension from the content, not from any name the client gave.
        QVERIFY(QRegularExpression("^upload/" + folder + "/[0-9a-f-]{36}\\.(jpg|png)$").match(path).hasMatch());
        QFile file(QDir(dir.path()).filePath(path.mid(QStringLiteral("upload/").size())));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The stored file holds the uploaded bytes unchanged.
        QCOMPARE(file.readAll(), data);
    }
};

QTEST_GUILESS_MAIN(TestServiceRequests)
#include "tst_servicerequests.moc"
