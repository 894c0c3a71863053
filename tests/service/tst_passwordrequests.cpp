// The text-message codes and the requests they guard: a found password, a
// registration and a change of password need a number proven within five
// minutes, once per code (a change also the member's own session); codes are
// limited per number; the first-login data are given once. In-process over a
// fresh demo database.

#include "Credentials.h"
#include "DemoMember.h"
#include "DemoData.h"
#include "InProcessService.h"
#include "StringExtension.h"
#include "SmsRequests.h"
#include "Sql.h"

#include <QtTest>

namespace {
using Fields = InProcessService::Fields;

const QString kPhone = DemoMember::second;

class PasswordService : public InProcessService
{
public:
    PasswordService()
        : InProcessService(QDateTime(QDate(2026, 6, 15), QTime(10, 0)))
    {
        // Most cases ask for several codes at one moment; the interval
        // between codes has a case of its own.
        exec("UPDATE settings SET value = 0 WHERE name = 'sms_send_interval_seconds'");
    }

    QJsonObject asGuest(const QString &path, const Fields &fields) { return postAs(0, path, fields).json(); }

    QString sendCode(const QString &phone)
    {
        const QJsonObject reply = asGuest("sms/sendCode", {{"code", phone}, {"zone", "86"}});
        return reply.value("status").toInt() == 1 ? app->pendingSmsCode(phone) : QString();
    }
    QJsonObject commit(const QString &phone, const QString &code)
    {
        return asGuest("sms/commitCode", {{"code", phone}, {"zone", "86"}, {"verityCode", code}});
    }
    QJsonObject forget(const QString &phone, const QString &typed)
    {
        return asGuest("team/ForgetPwd", {{"code", phone}, {"pwd", StringExtension::md5String16(typed)}});
    }
    bool logsIn(const QString &phone, const QString &typed)
    {
        return asGuest("user/judgeUserBycp", {{"code", phone}, {"pwd", StringExtension::md5String16(typed)}})
                   .value("status")
                   .toInt()
               == 1;
    }
    qint64 idOf(const QString &phone) { return scalar("SELECT id FROM users WHERE code = ?", {phone}); }
    // A found password as another client sends it: from `peer`, with `proof`
    // (or none) in the header "proof".
    QJsonObject forgetFrom(const QString &peer, const QString &phone, const QString &typed,
                           const QByteArray &proof = QByteArray())
    {
        ServiceRequest request =
            signedPost("team/ForgetPwd", {{"code", phone}, {"pwd", StringExtension::md5String16(typed)}});
        request.peer = peer;
        request.proof = proof;
        return app->handle(request).json();
    }
    bool prove(const QString &phone) { return commit(phone, sendCode(phone)).value("status").toInt() == 1; }
    // A code asked for by another client, from `peer`.
    QJsonObject sendCodeFrom(const QString &peer, const QString &phone)
    {
        ServiceRequest request = signedPost("sms/sendCode", {{"code", phone}, {"zone", "86"}});
        request.peer = peer;
        return app->handle(request).json();
    }
};

// A code that is not `code`.
QString wrongFor(const QString &code)
{
    return code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
}

int passwordStatus(const QJsonObject &reply)
{
    return reply.value("status").toInt();
}
QString passwordMsg(const QJsonObject &reply)
{
    return reply.value("msg").toString();
}
} // namespace

class TestPasswordRequests : public QObject
{
    Q_OBJECT

private slots:
    void codesAreSixRandomDigitsPerNumber()
    {
        PasswordService service;
        const QString first = service.sendCode(kPhone);
        QVERIFY(QRegularExpression("^\\d{6}$").match(first).hasMatch());
        QString other;
        for (int i = 0; i < 5 && (other.isEmpty() || other == first); ++i)
            other = service.sendCode(kPhone);
        QVERIFY(other != first);
        QCOMPARE(service.app->pendingSmsCode("13800000003"), QString());
        // A number of another form, or another zone, gets nothing.
        QCOMPARE(passwordStatus(service.asGuest("sms/sendCode", {{"code", "1380000000"}, {"zone", "86"}})), 0);
        QCOMPARE(passwordStatus(service.asGuest("sms/sendCode", {{"code", kPhone}, {"zone", "1"}})), 0);
    }

    void checkingACode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("secondsLater");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("right") << QString() << qint64(299) << QString();
        QTest::newRow("wrong") << "000000x" << qint64(0) << QStringLiteral("验证码错误");
        QTest::newRow("empty") << "  " << qint64(0) << QStringLiteral("请输入验证码");
        QTest::newRow("expired") << QString() << qint64(301) << QStringLiteral("验证码已过期，请重新获取");
    }
    void checkingACode()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, secondsLater);
        QFETCH(QString, refusal);
        PasswordService service;
        const QString code = service.sendCode(kPhone);
        service.now = service.now.addSecs(secondsLater);
        const QJsonObject reply = service.commit(kPhone, typed.isNull() ? code : typed);
        QCOMPARE(passwordMsg(reply), refusal.isEmpty() ? QStringLiteral("验证成功") : refusal);
        QCOMPARE(passwordStatus(reply), refusal.isEmpty() ? 1 : 0);
        // A code proves a number once.
        if (refusal.isEmpty())
            QCOMPARE(passwordMsg(service.commit(kPhone, code)), QStringLiteral("请先获取验证码"));
    }

    void aFewWrongTriesDropTheCode()
    {
        PasswordService service;
        const QString code = service.sendCode(kPhone);
        for (int i = 1; i < SmsRequests::MaxWrongTries; ++i)
            QCOMPARE(passwordMsg(service.commit(kPhone, "1234567")), QStringLiteral("验证码错误"));
        QCOMPARE(passwordMsg(service.commit(kPhone, "1234567")), QStringLiteral("验证码错误次数过多，请重新获取"));
        QCOMPARE(passwordMsg(service.commit(kPhone, code)), QStringLiteral("请先获取验证码"));
        QCOMPARE(service.app->pendingSmsCode(kPhone), QString());
    }

    void aFoundPasswordNeedsAFreshProofOnce()
    {
        PasswordService service;
        // No proof: refused, and the old password still works.
        QCOMPARE(passwordMsg(service.forget(kPhone, "newpass1")), SmsRequests::notVerifiedText());
        // A code sent but not checked is no proof either.
        const QString code = service.sendCode(kPhone);
        QCOMPARE(passwordStatus(service.forget(kPhone, "newpass1")), 0);
        QVERIFY(service.logsIn(kPhone, DemoMember::password));

        QCOMPARE(passwordStatus(service.commit(kPhone, code)), 1);
        // Another number's proof does not count.
        QCOMPARE(passwordStatus(service.forget("13800000003", "newpass1")), 0);
        const QJsonObject done = service.forget(kPhone, "newpass1");
        QCOMPARE(passwordStatus(done), 1);
        QVERIFY(service.logsIn(kPhone, "newpass1"));
        QVERIFY(!service.logsIn(kPhone, DemoMember::password));
        // Spent: a second reset needs a new code.
        QCOMPARE(passwordStatus(service.forget(kPhone, "newpass2")), 0);
        QVERIFY(service.logsIn(kPhone, "newpass1"));

        // A proof older than five minutes is spent by time.
        QCOMPARE(passwordStatus(service.commit(kPhone, service.sendCode(kPhone))), 1);
        service.now = service.now.addSecs(SmsRequests::VerifiedLifetimeSecs + 1);
        QCOMPARE(passwordStatus(service.forget(kPhone, "newpass2")), 0);
    }

    void aFoundPasswordEndsTheOldSession()
    {
        PasswordService service;
        const qint64 id = service.idOf(kPhone);
        QVERIFY(!service.tokenFor(id).isEmpty());
        QCOMPARE(service.scalar("SELECT token_hash IS NOT NULL FROM users WHERE id = ?", {id}), 1);
        QCOMPARE(passwordStatus(service.commit(kPhone, service.sendCode(kPhone))), 1);
        QCOMPARE(passwordStatus(service.forget(kPhone, "newpass1")), 1);
        QCOMPARE(service.scalar("SELECT token_hash IS NULL FROM users WHERE id = ?", {id}), 1);
    }

    void anUnknownNumberFindsNothing()
    {
        PasswordService service;
        const QString stranger = QStringLiteral("13900000009");
        QCOMPARE(passwordStatus(service.commit(stranger, service.sendCode(stranger))), 1);
        QCOMPARE(passwordMsg(service.forget(stranger, "newpass1")), QStringLiteral("该手机号尚未注册"));
    }

    void registration()
    {
        PasswordService service;
        const QString phone = QStringLiteral("13900000009");
        const Fields fields{{"code", phone}, {"pwd", StringExtension::md5String16("start1")}};
        QCOMPARE(passwordMsg(service.asGuest("user/register", fields)), SmsRequests::notVerifiedText());
        QCOMPARE(passwordStatus(service.commit(phone, service.sendCode(phone))), 1);
        QCOMPARE(passwordStatus(service.asGuest("user/register", fields)), 1);
        const qint64 id = service.idOf(phone);
        QVERIFY(id > 0);
        QCOMPARE(service.scalar("SELECT state FROM users WHERE id = ?", {id}), 0);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM wallets WHERE user_id = ?", {id}), 1);
        QCOMPARE(service.scalar("SELECT COUNT(DISTINCT ownCode) FROM users"),
                 service.scalar("SELECT COUNT(*) FROM users"));
        QVERIFY(service.logsIn(phone, "start1"));
        // A registered number registers once.
        QCOMPARE(passwordStatus(service.commit(phone, service.sendCode(phone))), 1);
        QCOMPARE(passwordMsg(service.asGuest("user/register", fields)), QStringLiteral("该手机号已注册"));
        QCOMPARE(passwordStatus(service.asGuest("user/register", {{"code", phone}, {"pwd", "plain"}})), 0);
    }

    // A change of either password needs the member's session, the member's
    // own number, and a fresh proof of it, which it spends: a token alone
    // changes nothing, and a change leaves no proof for a stranger's reset.
    void changingAPassword()
    {
        PasswordService service;
        const qint64 id = service.idOf(kPhone);
        const QString digest = StringExtension::md5String16("654321");
        const Fields second{{"code", kPhone}, {"pwd", digest}, {"userId", QString::number(id)}, {"type", "1"}};
        const auto storedPay = [&] {
            QSqlDatabase db = service.app->database().connection();
            return Sql::value(db, "SELECT pay_password FROM users WHERE id = ?", {id}).toString();
        };
        const QString payBefore = storedPay();
        QVERIFY(service.prove(kPhone));
        // Without the member's session: the client is asked to log in again.
        QCOMPARE(service.postAs(0, "user/UpdateUserPwd", second).json().value("status").toInt(), -1);
        QCOMPARE(service.postAs(service.idOf(DemoMember::active), "user/UpdateUserPwd", second).httpStatus, 403);
        // Only for the member's own number, even with that number proven.
        Fields foreign = second;
        foreign[0].second = DemoMember::active;
        QVERIFY(service.prove(DemoMember::active));
        QCOMPARE(passwordStatus(service.post("user/UpdateUserPwd", foreign).json()), 0);

        QCOMPARE(passwordStatus(service.post("user/UpdateUserPwd", second).json()), 1);
        QVERIFY(storedPay() != payBefore);
        QVERIFY(service.logsIn(kPhone, DemoMember::password));
        // The proof is spent: the session alone changes neither password.
        const QString paySet = storedPay();
        const Fields login{
            {"code", kPhone}, {"pwd", StringExtension::md5String16("fresh99")}, {"userId", QString::number(id)}};
        QCOMPARE(passwordMsg(service.post("user/UpdateUserPwd", second).json()), SmsRequests::notVerifiedText());
        QCOMPARE(passwordMsg(service.post("user/UpdateUserPwd", login).json()), SmsRequests::notVerifiedText());
        QCOMPARE(storedPay(), paySet);
        QVERIFY(service.logsIn(kPhone, DemoMember::password));

        QVERIFY(service.prove(kPhone));
        QCOMPARE(passwordStatus(service.post("user/UpdateUserPwd", login).json()), 1);
        QVERIFY(service.logsIn(kPhone, "fresh99"));
        QVERIFY(!service.logsIn(kPhone, DemoMember::password));
        // Minutes later a stranger, without code or session, resets nothing.
        service.now = service.now.addSecs(120);
        QCOMPARE(passwordMsg(service.forget(kPhone, "stolen1")), SmsRequests::notVerifiedText());
        QVERIFY(service.logsIn(kPhone, "fresh99"));
    }

    // One code per number every 30 seconds (when the phone offers to send
    // another) and ten a day, whoever asks; other numbers are not held back.
    void sendingCodesIsLimitedPerNumber()
    {
        PasswordService service;
        service.exec("DELETE FROM settings WHERE name = 'sms_send_interval_seconds'"); // the default
        const QDateTime start = service.now;
        const QString first = service.sendCode(kPhone);
        QVERIFY(!first.isEmpty());
        service.now = service.now.addSecs(29);
        const QJsonObject early = service.asGuest("sms/sendCode", {{"code", kPhone}, {"zone", "86"}});
        QCOMPARE(passwordStatus(early), 0);
        QCOMPARE(passwordMsg(early), QStringLiteral("验证码发送过于频繁，请1秒后再试"));
        QCOMPARE(service.app->pendingSmsCode(kPhone), first);
        QVERIFY(!service.sendCode("13800000003").isEmpty());

        service.now = service.now.addSecs(1);
        QVERIFY(!service.sendCode(kPhone).isEmpty());
        for (int sent = 3; sent <= 10; ++sent) {
            service.now = service.now.addSecs(30);
            QVERIFY2(!service.sendCode(kPhone).isEmpty(), qPrintable(QString::number(sent)));
        }
        service.now = service.now.addSecs(30);
        QCOMPARE(passwordMsg(service.asGuest("sms/sendCode", {{"code", kPhone}, {"zone", "86"}})),
                 QStringLiteral("该手机号今日获取验证码次数已达上限，请明天再试"));
        service.now = start.addDays(1);
        QVERIFY(!service.sendCode(kPhone).isEmpty());
    }

    // Every code is a text message: one caller has them sent to so many
    // numbers within the window, whatever the numbers, and then none until it
    // ends; another caller is served meanwhile.
    void sendingCodesIsLimitedPerCaller()
    {
        PasswordService service;
        const QString held = QStringLiteral("验证码发送过于频繁，请15分钟后再试");
        for (int i = 0; i < 20; ++i) {
            const QString number = QStringLiteral("139000001%1").arg(i, 2, 10, QLatin1Char('0'));
            QCOMPARE(passwordStatus(service.sendCodeFrom("10.0.0.1", number)), 1);
        }
        for (int i = 20; i < 40; ++i) {
            const QString number = QStringLiteral("139000001%1").arg(i, 2, 10, QLatin1Char('0'));
            QCOMPARE(passwordMsg(service.sendCodeFrom("10.0.0.1", number)), held);
            QCOMPARE(service.app->pendingSmsCode(number), QString());
        }
        QCOMPARE(passwordStatus(service.sendCodeFrom("10.0.0.2", "13900000140")), 1);
        service.now = service.now.addSecs(15 * 60);
        QCOMPARE(passwordStatus(service.sendCodeFrom("10.0.0.1", "13900000141")), 1);
    }

    // Ten wrong tries within an hour, across new codes, refuse the number's
    // codes for the hour: asking for new ones does not start the count again.
    void wrongTriesAcrossCodesLockTheNumber()
    {
        PasswordService service;
        const QString locked = QStringLiteral("验证码错误次数过多，请60分钟后再试");
        QString code;
        for (int i = 0; i < 10; ++i) {
            // A new code before each one's own wrong tries run out.
            if (i % 4 == 0)
                code = service.sendCode(kPhone);
            QVERIFY(!code.isEmpty());
            service.now = service.now.addSecs(60);
            const QJsonObject reply = service.commit(kPhone, wrongFor(code));
            QCOMPARE(passwordStatus(reply), 0);
            QCOMPARE(passwordMsg(reply), i < 9 ? QStringLiteral("验证码错误") : locked);
        }
        // Locked: the right code of the moment is not taken, nor a new one sent.
        QCOMPARE(passwordMsg(service.commit(kPhone, code)), locked);
        QCOMPARE(passwordMsg(service.asGuest("sms/sendCode", {{"code", kPhone}, {"zone", "86"}})), locked);
        QCOMPARE(service.app->pendingSmsCode(kPhone), QString());
        // Another number is not held back.
        QVERIFY(service.prove("13800000003"));
        // The hour over, the number is served again.
        service.now = service.now.addSecs(3600);
        QVERIFY(service.prove(kPhone));
    }

    // A new code, asked by another client, leaves a proof not yet spent in place.
    void aNewCodeKeepsAnUnspentProof()
    {
        PasswordService service;
        QVERIFY(service.prove(kPhone));
        QVERIFY(!service.sendCode(kPhone).isEmpty());
        QCOMPARE(passwordStatus(service.forget(kPhone, "newpass1")), 1);
        QVERIFY(service.logsIn(kPhone, "newpass1"));
    }

    // A proof belongs to the client that checked the code: a stranger who
    // loops a found password for the member's number, with no proof, a
    // made-up one or the proof of his own number, resets nothing, and the
    // member's own request, found password or change, still spends it.
    void aProofIsSpentOnlyByItsClient_data()
    {
        QTest::addColumn<QString>("memberPath");
        QTest::addColumn<QString>("strangersProof");
        QTest::newRow("found password, no proof") << "team/ForgetPwd" << "none";
        QTest::newRow("found password, made-up proof") << "team/ForgetPwd" << "made up";
        QTest::newRow("found password, his own number's proof") << "team/ForgetPwd" << "his own";
        QTest::newRow("change of password, no proof") << "user/UpdateUserPwd" << "none";
    }
    void aProofIsSpentOnlyByItsClient()
    {
        QFETCH(QString, memberPath);
        QFETCH(QString, strangersProof);
        PasswordService service;
        const QString strangersNumber = QStringLiteral("13900000009");
        QByteArray proof;
        if (strangersProof == QLatin1String("made up"))
            proof = Credentials::newToken().toLatin1();
        if (strangersProof == QLatin1String("his own")) {
            const QJsonObject own = service.commit(strangersNumber, service.sendCode(strangersNumber));
            QCOMPARE(passwordStatus(own), 1);
            proof = own.value("proof").toString().toLatin1();
            QCOMPARE(proof.size(), 32);
        }
        QVERIFY(service.prove(kPhone));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(passwordStatus(service.forgetFrom("10.0.0.66", kPhone, "stolen1", proof)), 0);

        const qint64 id = service.idOf(kPhone);
        const QJsonObject mine =
            memberPath == QLatin1String("team/ForgetPwd")
                ? service.forget(kPhone, "newpass1")
                : service.post(memberPath, {{"code", kPhone},
                                            {"pwd", StringExtension::md5String16("newpass1")},
                                            {"userId", QString::number(id)}})
                      .json();
        QCOMPARE(passwordMsg(mine), memberPath == QLatin1String("team/ForgetPwd")
                                        ? QStringLiteral("密码重置成功，请使用新密码登录")
                                        : QStringLiteral("密码修改成功，请重新登录"));
        QVERIFY(!service.logsIn(kPhone, "stolen1"));
        QVERIFY(service.logsIn(kPhone, "newpass1"));
    }

    // Requests that need a proof and come without one are limited per number
    // and per caller, over a window; the member's own proof is never held back.
    void requestsWithoutTheirProofAreLimited()
    {
        PasswordService service;
        const QString held = QStringLiteral("操作过于频繁，请15分钟后再试");
        for (int i = 0; i < 10; ++i)
            QCOMPARE(passwordMsg(service.forgetFrom("10.0.0.1", kPhone, "stolen1")), SmsRequests::notVerifiedText());
        // The number has had its share, whoever asks.
        QCOMPARE(passwordMsg(service.forgetFrom("10.0.0.1", kPhone, "stolen1")), held);
        QCOMPARE(passwordMsg(service.forgetFrom("10.0.0.2", kPhone, "stolen1")), held);
        // A caller has a share of its own across numbers.
        for (int i = 0; i < 30; ++i) {
            const QString number = QStringLiteral("139000001%1").arg(i, 2, 10, QLatin1Char('0'));
            QCOMPARE(passwordMsg(service.forgetFrom("10.0.0.2", number, "stolen1")), SmsRequests::notVerifiedText());
        }
        QCOMPARE(passwordMsg(service.forgetFrom("10.0.0.2", "13900000200", "stolen1")), held);
        QCOMPARE(passwordMsg(service.forgetFrom("10.0.0.3", "13900000200", "stolen1")),
                 SmsRequests::notVerifiedText());

        // The member proves the held number and resets from the held caller.
        const QByteArray proof = service.commit(kPhone, service.sendCode(kPhone)).value("proof").toString().toLatin1();
        QVERIFY(!proof.isEmpty());
        QCOMPARE(passwordStatus(service.forgetFrom("10.0.0.1", kPhone, "newpass1", proof)), 1);
        QVERIFY(service.logsIn(kPhone, "newpass1"));

        service.now = service.now.addSecs(15 * 60);
        QCOMPARE(passwordMsg(service.forgetFrom("10.0.0.2", kPhone, "stolen1")), SmsRequests::notVerifiedText());
    }

    // A number, a card or a member number ends where its text ends: a final
    // line feed (which a pattern's "$" lets through), CR LF, NUL, spaces or
    // full-width digits make another text, which every request refuses and
    // for which nothing is stored or sent.
    void hostileEndingsAreRefused_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("ending");
        const QStringList endings{"LF", "CR LF", "NUL", "trailing space", "leading space", "full-width digits"};
        for (const char *request : {"sms/sendCode", "sms/commitCode", "team/ForgetPwd", "user/register",
                                    "user/inviteUser", "first-login card", "first-login phone"}) {
            for (const QString &ending : endings)
                QTest::addRow("%s, %s", request, qPrintable(ending)) << QString::fromLatin1(request) << ending;
        }
    }
    void hostileEndingsAreRefused()
    {
        QFETCH(QString, request);
        QFETCH(QString, ending);
        const auto hostile = [&ending](const QString &text) {
            if (ending == QLatin1String("LF"))
                return text + QLatin1Char('\n');
            if (ending == QLatin1String("CR LF"))
                return text + QStringLiteral("\r\n");
            if (ending == QLatin1String("NUL"))
                return text + QChar(u'\0');
            if (ending == QLatin1String("trailing space"))
                return text + QLatin1Char(' ');
            if (ending == QLatin1String("leading space"))
                return QLatin1Char(' ') + text;
            QString wide;
            for (const QChar c : text)
                wide += c.isDigit() ? QChar(char16_t(0xFF10 + c.digitValue())) : c;
            return wide;
        };
        PasswordService service;
        const QString state = QStringLiteral("%1/%2/%3/%4")
                                  .arg(service.scalar("SELECT COUNT(*) FROM users"))
                                  .arg(service.scalar("SELECT COUNT(*) FROM sms_limits"))
                                  .arg(service.scalar("SELECT COUNT(*) FROM sms_codes"))
                                  .arg(service.scalar("SELECT COALESCE(SUM(state), 0) FROM users"));
        const QString member = DemoMember::active;
        const QString digest = StringExtension::md5String16("start1");
        QJsonObject reply;
        if (request == QLatin1String("sms/sendCode")) {
            reply = service.asGuest(request, {{"code", hostile(member)}, {"zone", "86"}});
        } else if (request == QLatin1String("sms/commitCode")) {
            reply = service.commit(hostile(member), "123456");
        } else if (request == QLatin1String("team/ForgetPwd") || request == QLatin1String("user/register")) {
            reply = service.asGuest(request, {{"code", hostile(member)}, {"pwd", digest}});
        } else if (request == QLatin1String("user/inviteUser")) {
            const QString next =
                service.get("user/shareCode?userId=1").json().value("result").toObject().value("inviteCode").toString();
            QVERIFY(!next.isEmpty());
            reply = service.get(QStringLiteral("user/inviteUser?userId=1&ownCode=%1&code=%2&pwd=%3")
                                    .arg(next, hostile(member), digest))
                        .json();
            // The member number as well.
            QCOMPARE(passwordStatus(service.get(QStringLiteral("user/inviteUser?userId=1&ownCode=%1&code=13900000009"
                                                               "&pwd=%2")
                                                    .arg(hostile(next), digest))
                                        .json()),
                     0);
        } else {
            const bool card = request == QLatin1String("first-login card");
            reply = service
                        .post("artical/UserCompleteInformation",
                              {{"realName", "张三"},
                               {"bankName", "中国农业银行"},
                               {"bankBranch", "杭州下沙支行"},
                               {"bankNumber", card ? hostile("6228480010003344557") : "6228480010003344557"},
                               {"bankCode", card ? "13800000004" : hostile("13800000004")},
                               {"wxnumber", "zs_wx"},
                               {"userId", QString::number(service.idOf("13800000004"))}})
                        .json();
        }
        QCOMPARE(passwordStatus(reply), 0);
        QCOMPARE(QStringLiteral("%1/%2/%3/%4")
                     .arg(service.scalar("SELECT COUNT(*) FROM users"))
                     .arg(service.scalar("SELECT COUNT(*) FROM sms_limits"))
                     .arg(service.scalar("SELECT COUNT(*) FROM sms_codes"))
                     .arg(service.scalar("SELECT COALESCE(SUM(state), 0) FROM users")),
                 state);
    }

    void firstLoginDataAreGivenOnce()
    {
        PasswordService service;
        const qint64 id = service.idOf("13800000004");
        Fields fields{{"realName", "张三"},           {"bankName", "中国农业银行"},
                      {"bankBranch", "杭州下沙支行"}, {"bankNumber", "6228480010003344557"},
                      {"bankCode", "13800000004"},    {"wxnumber", "zs_wx"},
                      {"userId", QString::number(id)}};
        Fields bare = fields;
        bare.removeAt(5);
        QCOMPARE(passwordMsg(service.post("artical/UserCompleteInformation", bare).json()),
                 QStringLiteral("支付宝信息和微信号至少填一个!"));
        const QJsonObject done = service.post("artical/UserCompleteInformation", fields).json();
        QCOMPARE(passwordStatus(done), 1);
        const QJsonObject member = done.value("result").toObject();
        QCOMPARE(member.value("realName").toString(), QStringLiteral("张三"));
        QCOMPARE(member.value("bankNumber").toString(), QStringLiteral("6228480010003344557"));
        QCOMPARE(member.value("wxnumber").toString(), QStringLiteral("zs_wx"));
        QVERIFY(!member.contains("alipayName"));
        QCOMPARE(member.value("state").toInt(), 4);
        fields[0].second = QStringLiteral("李四");
        QCOMPARE(passwordMsg(service.post("artical/UserCompleteInformation", fields).json()),
                 QStringLiteral("个人信息已完善，无法修改"));
        QCOMPARE(service.scalar("SELECT realName = '张三' FROM users WHERE id = ?", {id}), 1);
    }

    // A member-typed entry the service will not store is the member's to
    // mend: status 0 with words naming the field, never HTTP 400; nothing is
    // stored. A field the client must send and did not is still malformed.
    void firstLoginRefusesATypedEntryByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("msg");
        QTest::newRow("WeChat of 101") << "wxnumber" << QString(101, 'w') << 200 << "微信号最多100位";
        QTest::newRow("Alipay account of 101")
            << "alipayNumber" << QString(89, 'a') + "@example.com" << 200 << "支付宝账号最多100位";
        QTest::newRow("legal name of 16") << "realName" << QString(16, QChar(0x5F20)) << 200 << "真实姓名最多15位";
        QTest::newRow("branch of 51") << "bankBranch" << QString(51, QChar(0x884C)) << 200 << "支行最多50位";
        QTest::newRow("empty bank") << "bankName" << "" << 200 << "请填写开户银行";
        QTest::newRow("no legal name sent") << "realName" << QString() << 400 << "缺少参数：realName";
    }
    void firstLoginRefusesATypedEntryByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, httpStatus);
        QFETCH(QString, msg);
        PasswordService service;
        const qint64 id = service.idOf("13800000004");
        Fields fields{{"realName", "张三"},           {"bankName", "中国农业银行"},
                      {"bankBranch", "杭州下沙支行"}, {"bankNumber", "6228480010003344557"},
                      {"bankCode", "13800000004"},    {"alipayName", "张三"},
                      {"alipayNumber", "zs@example.com"}, {"wxnumber", "zs_wx"},
                      {"userId", QString::number(id)}};
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields[i].first != name)
                continue;
            if (value.isNull())
                fields.removeAt(i);
            else
                fields[i].second = value;
            break;
        }
        const ServiceReply reply = service.post("artical/UserCompleteInformation", fields);
        QCOMPARE(reply.httpStatus, httpStatus);
        QCOMPARE(passwordStatus(reply.json()), 0);
        QCOMPARE(passwordMsg(reply.json()), msg);
        QCOMPARE(service.scalar("SELECT state FROM users WHERE id = ?", {id}), 0);
    }
};

QTEST_GUILESS_MAIN(TestPasswordRequests)
#include "tst_passwordrequests.moc"
