// The daily sign-in, the team and the registration of invited friends,
// in-process over a fresh demo database on a fixed clock.

#include "DemoMember.h"
#include "InProcessService.h"
#include "InviteRequests.h"
#include "CheckInRequests.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QtTest>

namespace {
using Fields = InProcessService::Fields;

// Pins the service clock to 10:00 on a fixed day, so "today" in every sign-in check is that day.
class TeamService : public InProcessService
{
public:
    TeamService()
        : InProcessService(QDateTime(QDate(2026, 6, 15), QTime(10, 0)))
    {
    }
    // These hide the base get and post and keep only the JSON body; a test that needs the HTTP
    // status calls InProcessService::get explicitly.
    QJsonObject get(const QString &address) { return InProcessService::get(address).json(); }
    QJsonObject post(const QString &path, const Fields &fields) { return InProcessService::post(path, fields).json(); }
};

// Returns 0 when status is missing, the same value as an explicit refusal.
int teamStatus(const QJsonObject &reply)
{
    return reply.value("status").toInt();
}

QString teamDigest(const QString &typed)
{
    // Gives the uppercase hex MD5 of the UTF-8 text, the form pwd takes in registration and login;
    // registrationRefused shows that a clear password is rejected.
    return QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// A non-string entry becomes an empty string rather than being skipped.
QStringList texts(const QJsonArray &array)
{
    QStringList out;
    for (const QJsonValue &value : array)
        out << value.toString();
    return out;
}
} // namespace

class TestTeamRequests : public QObject
{
    Q_OBJECT

private slots:
    // Once a day, with its bonus booked in the ledger; the next day again.
    void signInOncePerDay()
    {
        TeamService service;
        // Counted first, so the sign-in below can be shown to add exactly one bill of type 4.
        const qint64 billsBefore = service.scalar("SELECT COUNT(*) FROM bills WHERE user_id = 1 AND type = 4");
        const QJsonObject before = service.get("sign/userSignTime?userId=1");
        QCOMPARE(teamStatus(before), 1);
        const QJsonObject result = before.value("result").toObject();
        QCOMPARE(result.value("signbonus").toInt(), 2);
        // true means the member may still sign in on the fixed day; after signing in it reads
        // false.
        QCOMPARE(result.value("boolean").toBool(), true);
        // This month's days only, in order, each one booked as a sign-in bill.
        const QStringList days = texts(result.value("list").toArray());
        QVERIFY(!days.isEmpty());
        for (const QString &day : days)
            QVERIFY2(day.startsWith("2026-06-") && day < "2026-06-15", qPrintable(day));
        QStringList sorted = days;
        sorted.sort();
        QCOMPARE(days, sorted);
        // The join count equals the plain count only if every sign-in day links to a type-4 bill
        // of the same member.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM sign_days s JOIN bills b ON b.id = s.bill_id "
                                "WHERE s.user_id = 1 AND b.user_id = 1 AND b.type = 4"),
                 service.scalar("SELECT COUNT(*) FROM sign_days WHERE user_id = 1"));

        // The double slash is part of the address; signInRefused shows that the single-slash form
        // is unknown.
        const QJsonObject signedIn = service.get("sign//insertOneSign?userId=1");
        QCOMPARE(teamStatus(signedIn), 1);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM bills WHERE user_id = 1 AND type = 4"), billsBefore + 1);
        // The new day's bill holds 2, the signbonus reported before signing in.
        QCOMPARE(service.scalar("SELECT money FROM bills WHERE id = (SELECT bill_id FROM sign_days WHERE user_id = 1 "
                                "AND day = '2026-06-15')"),
                 2);
        const QJsonObject after = service.get("sign/userSignTime?userId=1").value("result").toObject();
        QCOMPARE(after.value("boolean").toBool(), false);
        // The fixed day is appended after the earlier days, keeping the order.
        QCOMPARE(texts(after.value("list").toArray()), days + QStringList{"2026-06-15"});

        const QJsonObject again = service.get("sign//insertOneSign?userId=1");
        QCOMPARE(teamStatus(again), 0);
        QCOMPARE(again.value("msg").toString(), QStringLiteral("今天已经签到过了，明天再来吧"));
        // A refused second sign-in books nothing; the count stays one above the start.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM bills WHERE user_id = 1 AND type = 4"), billsBefore + 1);

        // Moving the clock into the next month empties the list, which holds only the current
        // month's days, and allows a sign-in again.
        service.now = QDateTime(QDate(2026, 7, 1), QTime(0, 5));
        const QJsonObject nextMonth = service.get("sign/userSignTime?userId=1").value("result").toObject();
        QCOMPARE(nextMonth.value("boolean").toBool(), true);
        QVERIFY(nextMonth.value("list").toArray().isEmpty());
        QCOMPARE(teamStatus(service.get("sign//insertOneSign?userId=1")), 1);
    }

    void signInRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("msg");
        QTest::newRow("signed today already") << "sign//insertOneSign?userId=2" << 0 << "今天已经签到过了，明天再来吧";
        QTest::newRow("not activated") << "sign//insertOneSign?userId=3" << 0 << "您的帐号未激活，请先激活";
        QTest::newRow("first-login data missing") << "sign//insertOneSign?userId=4" << 0 << "请先完善个人资料";
        // -1 separates a missing session from refusals of a known member, which all use 0.
        QTest::newRow("nobody's session") << "sign//insertOneSign?userId=99" << -1 << "登录已失效，请重新登录";
        // The single slash is not the address the client sends.
        QTest::newRow("single slash") << "sign/insertOneSign?userId=1" << 0 << "请求不存在";
    }
    void signInRefused()
    {
        QFETCH(QString, address);
        QFETCH(int, status);
        QFETCH(QString, msg);
        TeamService service;
        // All bills are counted, not only type 4, so the test shows that no refusal books anything
        // at all.
        const qint64 bills = service.scalar("SELECT COUNT(*) FROM bills");
        const QJsonObject reply = service.get(address);
        QCOMPARE(teamStatus(reply), status);
        QCOMPARE(reply.value("msg").toString(), msg);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM bills"), bills);
    }

    // Another member's team or sign-in cannot be read or sent with one's own session.
    void othersAreRefused()
    {
        TeamService service;
        // Each address names member 2 while the session is member 1's. Every one must be refused
        // at HTTP level with 403, not in the JSON status.
        for (const QString &address :
             QStringList{"sign/userSignTime?userId=2", "sign//insertOneSign?userId=2", "team/selectTeam?userId=2",
                         "user/shareCode?userId=2",
                         "user/inviteUser?userId=2&ownCode=QX100099&code=13912345678&pwd=" + teamDigest(DemoMember::password)})
            QCOMPARE(service.getAs(1, address).httpStatus, 403);
    }

    void teamOfFirstAndDeeperLevels()
    {
        TeamService service;
        // Counted from the database, so the test follows the demo data and needs only at least
        // four first-level members.
        const qint64 first = service.scalar("SELECT COUNT(*) FROM users WHERE inviteMan = 1");
        QVERIFY(first >= 4);
        const QJsonObject team = service.get("team/selectTeam?userId=1");
        QCOMPARE(teamStatus(team), 1);
        QJsonObject result = team.value("result").toObject();
        QCOMPARE(result.value("firstNumber").toInt(), first);
        const qint64 teamBefore = result.value("teamNumber").toInt();
        // teamNumber also counts deeper levels, so it can't be below the first-level count.
        QVERIFY(teamBefore >= first);
        const QJsonArray list = result.value("list2").toArray();
        QCOMPARE(list.size(), first);
        // The test relies on the member whose code is DemoMember::second coming first in the list.
        const QJsonObject li = list.at(0).toObject();
        QCOMPARE(li.value("code").toString(), DemoMember::second);
        QCOMPARE(li.value("nickName").toString(), QStringLiteral("华仔"));
        QCOMPARE(li.value("ownCode").toString(), QStringLiteral("QX100002"));
        // The member without first-level members.
        QJsonObject none = service.get("team/selectTeam?userId=4").value("result").toObject();
        QCOMPARE(none.value("teamNumber").toInt(), 0);
        QCOMPARE(none.value("firstNumber").toInt(), 0);
        QVERIFY(none.value("list2").toArray().isEmpty());

        // A friend of a first-level member counts in the team, not in the first level.
        const QString own =
            service.get("user/shareCode?userId=4").value("result").toObject().value("inviteCode").toString();
        // Member 4 registers a friend with the number handed out to it; for member 1 that friend
        // is second level.
        QCOMPARE(teamStatus(service.get(QStringLiteral("user/inviteUser?userId=4&ownCode=%1&code=13912345678&pwd=%2")
                                        .arg(own, teamDigest(DemoMember::password)))),
                 1);
        result = service.get("team/selectTeam?userId=1").value("result").toObject();
        // For example, with teamBefore 6 and first 4, the new friend makes teamNumber 7 while
        // firstNumber stays 4.
        QCOMPARE(result.value("teamNumber").toInt(), teamBefore + 1);
        QCOMPARE(result.value("firstNumber").toInt(), first);
        none = service.get("team/selectTeam?userId=4").value("result").toObject();
        QCOMPARE(none.value("firstNumber").toInt(), 1);
        QCOMPARE(none.value("list2").toArray().at(0).toObject().value("code").toString(),
                 QStringLiteral("13912345678"));
        // A just-registered friend has no nickname, and the key is left out rather than sent
        // empty.
        QVERIFY(!none.value("list2").toArray().at(0).toObject().contains("nickName"));
    }

    // The friend gets the number the member was shown, lands under the member
    // and logs in with the password the member typed.
    void registerAFriend()
    {
        TeamService service;
        const QJsonObject share = service.get("user/shareCode?userId=1").value("result").toObject();
        const QString own = share.value("inviteCode").toString();
        // The number handed out is QX followed by 100000 plus the member count plus one; with 8
        // members it is QX100009.
        QCOMPARE(own, QStringLiteral("QX%1").arg(100000 + service.scalar("SELECT COUNT(*) FROM users") + 1));
        QVERIFY(share.value("share_address").toString().startsWith("https://"));
        // The link carries member 1's own number, QX100001, not the number handed out for the
        // friend.
        QVERIFY(share.value("share_address").toString().contains("QX100001"));

        const QJsonObject done = service.get(
            QStringLiteral("user/inviteUser?userId=1&ownCode=%1&code=13912345678&pwd=%2").arg(own, teamDigest("friend1")));
        QCOMPARE(teamStatus(done), 1);
        // The friend is stored under member 1 with state 0 and gets exactly one wallet, at balance
        // 0.
        QCOMPARE(service.scalar("SELECT inviteMan FROM users WHERE code = '13912345678'"), 1);
        QCOMPARE(service.scalar("SELECT state FROM users WHERE code = '13912345678'"), 0);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM wallets w JOIN users u ON u.id = w.user_id "
                                "WHERE u.code = '13912345678' AND w.balance = 0"),
                 1);
        // The next friend gets the next number.
        QCOMPARE(service.get("user/shareCode?userId=1").value("result").toObject().value("inviteCode").toString(),
                 QStringLiteral("QX%1").arg(own.mid(2).toLongLong() + 1));

        // Logs in as the friend with the digest that member 1 typed; ownCode is then the
        // handed-out number and inviteCode is member 1's own number.
        const QJsonObject login =
            service.post("user/judgeUserBycp", {{"code", "13912345678"}, {"pwd", teamDigest("friend1")}});
        QCOMPARE(teamStatus(login), 1);
        const QJsonObject record = login.value("result").toObject();
        QCOMPARE(record.value("ownCode").toString(), own);
        QCOMPARE(record.value("inviteCode").toString(), QStringLiteral("QX100001"));
        QCOMPARE(record.value("state").toInt(), 0);
        QCOMPARE(login.value("isSetPwd").toBool(), false);
    }

    void registrationRefused_data()
    {
        QTest::addColumn<QString>("query"); // after "user/inviteUser?userId=1&"
        QTest::addColumn<QString>("msg");
        // Every row but the last uses a valid digest, so each row fails on its one wrong field.
        const QString pwd = "&pwd=" + teamDigest(DemoMember::password);
        QTest::newRow("phone registered") << "ownCode=QX100099&code=13800000002" + pwd << "该手机号已注册";
        QTest::newRow("member number taken")
            << "ownCode=QX100002&code=13912345678" + pwd << "好友编号已被使用，请重新进入本页";
        QTest::newRow("phone of 10 digits") << "ownCode=QX100099&code=1391234567" + pwd << "请输入11位手机号码";
        QTest::newRow("phone with a letter") << "ownCode=QX100099&code=1391234567a" + pwd << "请输入11位手机号码";
        // Full-width digits are refused, so the check is not a plain Unicode digit test.
        QTest::newRow("full-width digits")
            << "ownCode=QX100099&code=１３９１２３４５６７８" + pwd << "请输入11位手机号码";
        QTest::newRow("not a member number")
            << "ownCode=100099&code=13912345678" + pwd << "好友编号不正确，请重新进入本页";
        // Only the number "user/shareCode" hands out now is taken.
        QTest::newRow("a free number ahead")
            << "ownCode=QX100099&code=13912345678" + pwd << "好友编号不正确，请重新进入本页";
        // Even the largest number of the QX form is refused, like any number other than the one
        // handed out.
        QTest::newRow("the last number of the form")
            << "ownCode=QX999999999999&code=13912345678" + pwd << "好友编号不正确，请重新进入本页";
        // abc123 is not a digest, so a clear password is refused.
        QTest::newRow("password in clear") << "ownCode=QX100099&code=13912345678&pwd=abc123"
                                           << "密码格式不正确";
    }
    void registrationRefused()
    {
        QFETCH(QString, query);
        QFETCH(QString, msg);
        TeamService service;
        const qint64 members = service.scalar("SELECT COUNT(*) FROM users");
        // Reads the next number without registering anyone, so it can be asked before and after
        // the refusal.
        const auto next = [&] {
            return service.get("user/shareCode?userId=1").value("result").toObject().value("inviteCode").toString();
        };
        const QString nextBefore = next();
        const QJsonObject reply = service.get("user/inviteUser?userId=1&" + query);
        QCOMPARE(teamStatus(reply), 0);
        QCOMPARE(reply.value("msg").toString(), msg);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM users"), members);
        // A refusal must not use up the number: the same one is offered again.
        QCOMPARE(next(), nextBefore);
    }

    // A piece smuggled into the phone number never reaches the registration.
    void extraPiecesAreRefused()
    {
        TeamService service;
        const qint64 members = service.scalar("SELECT COUNT(*) FROM users");
        // Calls the base get to reach the HTTP status, which TeamService::get discards.
        const ServiceReply reply = service.InProcessService::get(
            "user/inviteUser?userId=1&ownCode=QX100099&code=13912345678&code=13912345679&pwd=" + teamDigest(DemoMember::password));
        // The repeated code parameter makes the whole request fail with 400 instead of one of its
        // values being used, and no member is added.
        QCOMPARE(reply.httpStatus, 400);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM users"), members);
    }

    void bannerIsAPng()
    {
        QImage image;
        // banner() must hold PNG data that QImage can decode.
        QVERIFY(image.loadFromData(InviteRequests::banner(), "PNG"));
        // Checks width to height as 375 to 119 without dividing; for example 750 by 238 passes,
        // since 750*119 and 238*375 are both 89250.
        QCOMPARE(image.width() * 119, image.height() * 375);
    }
};

QTEST_GUILESS_MAIN(TestTeamRequests)
#include "tst_teamrequests.moc"
