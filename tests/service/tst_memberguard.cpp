// Who may act for a member: every route the service serves, by the rule it
// registered with, before any handler runs.

#include "DemoMember.h"
#include "DemoData.h"
#include "InProcessService.h"
#include "MemberGuard.h"
#include "StringExtension.h"
#include "ServiceApp.h"
#include "Sql.h"

#include <QJsonObject>
#include <QtTest>

namespace {
using Fields = InProcessService::Fields;

// A fixed clock, and the sums a refused request must leave as they were.
class GuardService : public InProcessService
{
public:
    // Pins the service clock to one fixed moment, so session, lockout and deadline checks come out
    // the same on every run.
    GuardService()
        : InProcessService(QDateTime(QDate(2026, 6, 15), QTime(10, 0)))
    {
    }

    // Builds one slash-separated fingerprint of seven aggregates, covering wallet sums, order,
    // bill and child-order counts, user state and ticket counts, activation codes and unread
    // messages. Two equal strings mean that, as far as these columns show, no request moved money
    // or records in between.
    QString state()
    {
        return QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
            .arg(scalar("SELECT SUM(balance + interest + bonus) FROM wallets"))
            .arg(scalar("SELECT COUNT(*) FROM orders"))
            .arg(scalar("SELECT SUM(state * 10 + ticket_count) FROM users"))
            .arg(scalar("SELECT SUM(user_id * 10 + state) FROM activation_codes"))
            .arg(scalar("SELECT COUNT(*) FROM bills"))
            .arg(scalar("SELECT COUNT(*) FROM order_children"))
            .arg(scalar("SELECT COUNT(*) FROM messages WHERE is_read = 0"));
    }

    ServiceReply send(const QString &method, const QString &path, const Fields &fields, const QString &token)
    {
        // A GET carries the fields in the query string: the first is joined with '?' and the rest
        // with '&'. Values are not percent-encoded, so the callers here only pass plain numbers
        // and codes.
        QString address = path;
        for (int i = 0; i < fields.size(); ++i)
            address +=
                (i ? QLatin1Char('&') : QLatin1Char('?')) + fields.at(i).first + QLatin1Char('=') + fields.at(i).second;
        // A POST sends the fields as a form to the bare path. Either way the signed request goes
        // straight to the app's handler, with no transport in between.
        return app->handle(method == QLatin1String("GET") ? signedGet(address, true, token)
                                                          : signedPost(path, fields, true, token));
    }
};

int guardStatus(const ServiceReply &reply)
{
    // Reads the reply's JSON "status". A reply with no status reads as -99, so it can never pass
    // for the guard's -1, 0 or the handler's 1.
    return reply.json().value("status").toInt(-99);
}
} // namespace

class TestMemberGuard : public QObject
{
    Q_OBJECT
private slots:
    // Every route that is not declared open, including ones added later,
    // refuses a request without the named member's session and changes nothing.
    void everyGuardedRouteRefusesAnotherMembersRequest()
    {
        GuardService service;
        const QString before = service.state();
        // Taken before member 1 logs in again on the next line. That login ends this session, so
        // stale becomes a token that was once real but no longer is.
        const QString stale = service.tokenFor(1);
        service.post("user/judgeUserBycp",
                     {{"code", DemoData::members().at(0).code},
                      {"pwd", StringExtension::md5String16(DemoData::members().at(0).password)}});
        // A live session of member 2, used below for requests that name member 1.
        const QString other = service.tokenFor(2);
        int guarded = 0;
        // Walks the routes as registered, so a route added later is covered without touching this
        // test.
        for (const ServiceRouter::Route &route : service.app->router().routes()) {
            if (route.who.open)
                continue;
            ++guarded;
            const QString name = route.method + ' ' + route.path;
            Fields fields;
            // Every member field and party field a route's rule reads is set to "1", so each
            // request claims to act for, or involve, member 1.
            if (!route.who.memberField.isEmpty())
                fields.append({route.who.memberField, "1"});
            for (const MemberGuard::Party &party : route.who.parties)
                fields.append({party.field, "1"});
            // Three tokens that must all be refused with guard status -1: none at all, the ended
            // session, and a fixed 32-character string that no login issued.
            for (const QString &token : {QString(), stale, QStringLiteral("0123456789ABCDEF0123456789ABCDEF")}) {
                const ServiceReply reply = service.send(route.method, route.path, fields, token);
                QVERIFY2(guardStatus(reply) == -1, qPrintable(name + ": " + reply.body));
            }
            // Only routes that name a member can be tested with a real session of the wrong
            // member. For those, the guard must answer 403 with status 0, as distinct from -1 for
            // a missing or dead session.
            if (!route.who.memberField.isEmpty()) {
                const ServiceReply reply = service.send(route.method, route.path, fields, other);
                QVERIFY2(reply.httpStatus == 403 && guardStatus(reply) == 0, qPrintable(name + ": " + reply.body));
            }
        }
        // A floor on the count, so the loop cannot pass by finding nothing to check, for example
        // if every route were open.
        QVERIFY(guarded >= 8);
        // Checked once after all routes: no refused request, of any kind, may have changed the
        // fingerprint.
        QCOMPARE(service.state(), before);
    }

    // The member's own requests pass; the same ones naming another member do
    // not (a grab that would make member 5 owe, another's wallet, another's
    // activation code spent).
    void ownRequestAcceptedAnothersRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Fields>("fields");
        // The member id the route's fields name. Only a session of this member may pass.
        QTest::addColumn<qint64>("owner");
        QTest::newRow("grab") << "GET"
                              << "order/gainOrder" << Fields{{"userId", "5"}, {"orderId", "1"}} << qint64(5);
        QTest::newRow("wallet") << "GET"
                                << "Wallet/selectByPrimaryKey" << Fields{{"userId", "2"}} << qint64(2);
        QTest::newRow("activation") << "POST"
                                    << "user/judgeCodeByState" << Fields{{"userId", "3"}} << qint64(3);
    }
    void ownRequestAcceptedAnothersRefused()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Fields, fields);
        QFETCH(qint64, owner);
        GuardService service;
        const QString before = service.state();
        // The foreign session is member 2's when the owner is 1, and member 1's otherwise. With
        // the rows above it is always member 1.
        const ServiceReply foreign = service.send(method, path, fields, service.tokenFor(owner == 1 ? 2 : 1));
        QCOMPARE(foreign.httpStatus, 403);
        QCOMPARE(guardStatus(foreign), 0);
        // A refusal carries no result, so nothing of the other member's data leaks in the reply
        // body.
        QVERIFY(foreign.json().value("result").isNull());
        QCOMPARE(service.state(), before);
        // The same request with the owner's token comes second, so a success here cannot hide a
        // change the refusal made. The state was already compared.
        const ServiceReply own = service.send(method, path, fields, service.tokenFor(owner));
        QCOMPARE(own.httpStatus, 200);
        QCOMPARE(guardStatus(own), 1);
    }

    // A request that names only a record is for the parties to it.
    void recordsAreForTheirPartiesOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sql");
        // The parties query yields one text, such as "3,5" for payer 3 and payee 5, which is split
        // on ',' below.
        QTest::addColumn<QString>("parties");  // SELECT of the parties' ids, one record
        QTest::addColumn<QString>("recordId"); // SELECT of the record's id
        QTest::newRow("child order") << "orderChildId" << MemberGuard::childOrderParties()
                                     << "SELECT payer_id || ',' || payee_id FROM order_children ORDER BY id LIMIT 1"
                                     << "SELECT id FROM order_children ORDER BY id LIMIT 1";
        QTest::newRow("message") << "messageId" << MemberGuard::messageOwner()
                                 << "SELECT user_id FROM messages ORDER BY id LIMIT 1"
                                 << "SELECT id FROM messages ORDER BY id LIMIT 1";
    }
    void recordsAreForTheirPartiesOnly()
    {
        QFETCH(QString, field);
        QFETCH(QString, sql);
        QFETCH(QString, parties);
        QFETCH(QString, recordId);
        GuardService service;
        qint64 seenMember = -1;
        // Registers a throwaway route guarded only by partyTo. The handler records which member
        // the guard let through, so the test sees both the verdict and the identity handed on.
        service.app->router().get(
            "test/record",
            [&](RequestContext &ctx) {
                seenMember = ctx.memberId;
                return ServiceReply::ok(QJsonValue());
            },
            MemberGuard::partyTo(field, sql));

        QSqlDatabase db = service.app->database().connection();
        const QString id = QString::number(service.scalar(recordId));
        // A result of 0 means the demo data holds no such record, and every member below would
        // then be a non-party by default.
        QVERIFY(id != "0");
        QStringList partyIds = Sql::value(db, parties).toString().split(',');
        const QString address = "test/record?" + field + '=' + id;
        // Tries every demo member. Parties must get status 1 with their own id in ctx.memberId.
        // Everyone else must get 0, with the handler never run, which leaves seenMember at -1.
        for (qint64 member = 1; member <= DemoData::members().size(); ++member) {
            const bool party = partyIds.contains(QString::number(member));
            seenMember = -1;
            const ServiceReply reply = service.getAs(member, address);
            QCOMPARE(guardStatus(reply), party ? 1 : 0);
            QCOMPARE(seenMember, party ? member : -1);
        }
        // Member 0 stands for a request without a session, which fails before the record is even
        // looked at.
        QCOMPARE(guardStatus(service.getAs(0, address)), -1);
        // Even a real party is refused with 403 for a record id that matches nothing. The id "x"
        // is not a number at all and is turned away earlier, as a bad request, with 400.
        QCOMPARE(service.getAs(partyIds.first().toLongLong(), "test/record?" + field + "=999999").httpStatus, 403);
        QCOMPARE(service.getAs(partyIds.first().toLongLong(), "test/record?" + field + "=x").httpStatus, 400);
    }

    // A newer login ends the older session everywhere, not only in the money forms.
    void newLoginEndsTheOlderSession()
    {
        GuardService service;
        // The second demo member, whose wallet is userId 2 below.
        const DemoData::Member member = DemoData::members().at(1);
        const auto login = [&] {
            return service
                .post("user/judgeUserBycp",
                      {{"code", member.code}, {"pwd", StringExtension::md5String16(member.password)}})
                .json()
                .value("token")
                .toString();
        };
        const QString first = login();
        QCOMPARE(guardStatus(service.send("GET", "Wallet/selectByPrimaryKey", {{"userId", "2"}}, first)), 1);
        const QString second = login();
        // The first token worked before the second login and is dead after it, so a login replaces
        // the session rather than adding to it.
        QCOMPARE(guardStatus(service.send("GET", "Wallet/selectByPrimaryKey", {{"userId", "2"}}, first)), -1);
        QCOMPARE(guardStatus(service.send("GET", "Wallet/selectByPrimaryKey", {{"userId", "2"}}, second)), 1);
    }

    // Five wrong second-level passwords within 15 minutes lock the member's
    // second-level password for 15 minutes, on every request that asks for it,
    // whichever of them the guesses came through.
    void secondLevelPasswordLocksPerMember_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Fields>("fields");
        // Each row is one route that asks for the second-level password, with the extra fields
        // that route needs.
        QTest::newRow("provide") << "order/addProvideOrder" << Fields{{"sum", "1000"}};
        QTest::newRow("get") << "order/addObtainOrder"
                             << Fields{{"balance", "1000"}, {"interest", "0"}, {"bonus", "0"}, {"type1", "0"}};
        QTest::newRow("transfer") << "user/shareTickettoUser" << Fields{{"code", DemoMember::second}, {"count", "1"}};
    }
    void secondLevelPasswordLocksPerMember()
    {
        QFETCH(QString, path);
        QFETCH(Fields, fields);
        GuardService service;
        // The first member has used this month's provide orders up.
        service.exec("UPDATE settings SET value = 10 WHERE name = 'provide_max_per_month'");
        const QString locked = QStringLiteral("二级密码错误次数过多，请15分钟后再试");
        const auto ask = [&](const QString &path, const Fields &extra, const QString &typed) {
            // Always acts as member 1 with a live session. Only the typed password changes, sent
            // as md5String16 of the plain text. "654321" is the wrong password here and "123456"
            // the right one.
            Fields all{{"userId", "1"}, {"token", service.tokenFor(1)}, {"payPwd", StringExtension::md5String16(typed)}};
            all += extra;
            return service.post(path, all).json();
        };
        const QString before = service.state();
        // Four wrong guesses, each answered with the plain wrong-password message.
        for (int i = 1; i < 5; ++i)
            QCOMPARE(ask(path, fields, "654321").value("msg").toString(), QStringLiteral("二级密码错误"));
        // The fifth wrong guess is the one that triggers the lock, so it already gets the lockout
        // text.
        QCOMPARE(ask(path, fields, "654321").value("msg").toString(), locked);
        // Now even the right one is refused, here and on the other routes.
        QCOMPARE(ask(path, fields, "123456").value("msg").toString(), locked);
        // The lock belongs to the member, not the route: guesses made through one row's route lock
        // the provide and transfer routes too.
        QCOMPARE(ask("order/addProvideOrder", {{"sum", "1000"}}, "123456").value("msg").toString(), locked);
        QCOMPARE(ask("user/shareTickettoUser", {{"code", DemoMember::second}, {"count", "1"}}, "123456")
                     .value("msg")
                     .toString(),
                 locked);
        // Compared before member 2's transfer below, which does change balances. Everything up to
        // here must have left them as they were.
        QCOMPARE(service.state(), before);
        // Another member's password is not held back.
        QCOMPARE(service
                     .post("user/shareTickettoUser", {{"userId", "2"},
                                                      {"token", service.tokenFor(2)},
                                                      {"payPwd", StringExtension::md5String16("123456")},
                                                      {"code", DemoMember::active},
                                                      {"count", "1"}})
                     .json()
                     .value("msg")
                     .toString(),
                 QStringLiteral("转出成功"));

        // Moves the fixed clock forward by exactly the 15-minute lock, so the lock has ended at
        // this moment.
        service.now = service.now.addSecs(15 * 60);
        const QJsonObject reply = ask(path, fields, "123456");
        // Both sides carry the reply's message, so a failure prints it. The comparison itself only
        // holds when status is 1.
        QCOMPARE(reply.value("msg").toString() + QString::number(reply.value("status").toInt()),
                 reply.value("msg").toString() + QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestMemberGuard)
#include "tst_memberguard.moc"
