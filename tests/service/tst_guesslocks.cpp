// The locks on guessing a secret hold when the guesses arrive together: 40
// wrong tries sent at once compare no more than a lock allows, and once it is
// set the right secret is refused too. In-process, one thread per try.

#include "Credentials.h"
#include "DemoMember.h"
#include "InProcessService.h"
#include "StringExtension.h"

#include <QtTest>

#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Fields = InProcessService::Fields;
constexpr int kTries = 40;

// One secret of the first demo member and the tries at it, wrong or right,
// sent all at once from threads of their own.
struct Tries
{
    explicit Tries(const QString &secret)
        : secret(secret)
        , service(QDateTime(QDate(2026, 6, 15), QTime(10, 0)))
    {
        if (secret == QLatin1String("code")) {
            service.post("sms/sendCode", {{"code", phone}, {"zone", "86"}});
            code = service.app->pendingSmsCode(phone);
        }
        token = service.tokenFor(1);
    }

    ServiceRequest request(bool right) const
    {
        if (secret == QLatin1String("login")) {
            return InProcessService::signedPost(
                "user/judgeUserBycp",
                {{"code", phone}, {"pwd", StringExtension::md5String16(right ? DemoMember::password : "wrong1")}});
        }
        if (secret == QLatin1String("pay")) {
            const QString typed = right ? DemoMember::payPassword : QStringLiteral("654321");
            return InProcessService::signedPost(
                "order/addProvideOrder",
                {{"userId", "1"}, {"token", token}, {"payPwd", StringExtension::md5String16(typed)}, {"sum", "1000"}},
                true, token);
        }
        const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        return InProcessService::signedPost(
            "sms/commitCode", {{"code", phone}, {"zone", "86"}, {"verityCode", right ? code : wrong}});
    }

    // The answers' "msg", in no particular order.
    QStringList atOnce(bool right)
    {
        std::latch start(kTries);
        std::mutex mutex;
        QStringList answers;
        std::vector<std::thread> threads;
        for (int i = 0; i < kTries; ++i) {
            threads.emplace_back([&] {
                const ServiceRequest one = request(right);
                start.arrive_and_wait();
                const QString msg = service.app->handle(one).json().value("msg").toString();
                std::lock_guard lock(mutex);
                answers.append(msg);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        return answers;
    }

    const QString phone = DemoMember::active;
    QString secret;
    InProcessService service;
    QString code;
    QString token;
};
} // namespace

class TestGuessLocks : public QObject
{
    Q_OBJECT

private slots:
    void fortyTriesAtOnceCompareFive_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("refusal"); // of the right secret afterwards
        QTest::newRow("login password") << "login" << QStringLiteral("该手机号登录失败次数过多，请15分钟后再试");
        QTest::newRow("second-level password") << "pay" << QStringLiteral("二级密码错误次数过多，请15分钟后再试");
        // Five wrong tries drop the code.
        QTest::newRow("text-message code") << "code" << QStringLiteral("请先获取验证码");
    }
    void fortyTriesAtOnceCompareFive()
    {
        QFETCH(QString, secret);
        QFETCH(QString, refusal);
        Tries tries(secret);
        const quint64 verifiedBefore = Credentials::verifications();
        const QStringList answers = tries.atOnce(false);
        QCOMPARE(answers.size(), kTries);

        // What was compared: the passwords verified, the codes answered as wrong.
        const qint64 compared = secret == QLatin1String("code")
                                    ? answers.count(QStringLiteral("验证码错误"))
                                          + answers.count(QStringLiteral("验证码错误次数过多，请重新获取"))
                                    : qint64(Credentials::verifications() - verifiedBefore);
        QCOMPARE(compared, 5);

        const QJsonObject right = tries.service.app->handle(tries.request(true)).json();
        QCOMPARE(right.value("status").toInt(), 0);
        QCOMPARE(right.value("msg").toString(), refusal);
    }

    // The member's own requests sent together (a busy phone, several
    // clients) are all compared and none trips the lock.
    void fortyRightTriesAtOncePass_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::newRow("login password") << "login";
        QTest::newRow("second-level password") << "pay";
    }
    void fortyRightTriesAtOncePass()
    {
        QFETCH(QString, secret);
        Tries tries(secret);
        const quint64 verifiedBefore = Credentials::verifications();
        const QStringList answers = tries.atOnce(true);
        QCOMPARE(qint64(Credentials::verifications() - verifiedBefore), qint64(kTries));
        for (const QString &answer : answers) {
            QVERIFY2(!answer.contains(QStringLiteral("密码错误")) && !answer.contains(QStringLiteral("频繁")),
                     qPrintable(answer));
        }
        if (secret == QLatin1String("login"))
            QCOMPARE(answers.count(QStringLiteral("登录成功")), kTries);
    }
};

QTEST_GUILESS_MAIN(TestGuessLocks)
#include "tst_guesslocks.moc"
