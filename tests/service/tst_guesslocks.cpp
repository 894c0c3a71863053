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
        InProcessService service(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        const QString phone = DemoMember::active;
        QString code;
        if (secret == QLatin1String("code")) {
            QCOMPARE(service.post("sms/sendCode", {{"code", phone}, {"zone", "86"}}).json().value("status").toInt(), 1);
            code = service.app->pendingSmsCode(phone);
            QVERIFY(!code.isEmpty());
        }
        const QString token = service.tokenFor(1);
        const auto request = [&](bool right) {
            if (secret == QLatin1String("login")) {
                return InProcessService::signedPost(
                    "user/judgeUserBycp",
                    {{"code", phone}, {"pwd", StringExtension::md5String16(right ? DemoMember::password : "wrong1")}});
            }
            if (secret == QLatin1String("pay")) {
                const QString typed = right ? DemoMember::payPassword : QStringLiteral("654321");
                return InProcessService::signedPost("order/addProvideOrder",
                                                    {{"userId", "1"},
                                                     {"token", token},
                                                     {"payPwd", StringExtension::md5String16(typed)},
                                                     {"sum", "1000"}},
                                                    true, token);
            }
            const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
            return InProcessService::signedPost("sms/commitCode",
                                                {{"code", phone}, {"zone", "86"}, {"verityCode", right ? code : wrong}});
        };

        const quint64 verifiedBefore = Credentials::verifications();
        std::latch start(kTries);
        std::mutex mutex;
        QStringList answers;
        std::vector<std::thread> threads;
        for (int i = 0; i < kTries; ++i) {
            threads.emplace_back([&] {
                const ServiceRequest wrong = request(false);
                start.arrive_and_wait();
                const QString msg = service.app->handle(wrong).json().value("msg").toString();
                std::lock_guard lock(mutex);
                answers.append(msg);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(answers.size(), kTries);

        // What was compared: the passwords verified, the codes answered as wrong.
        const qint64 compared =
            secret == QLatin1String("code")
                ? answers.count(QStringLiteral("验证码错误")) + answers.count(QStringLiteral("验证码错误次数过多，请重新获取"))
                : qint64(Credentials::verifications() - verifiedBefore);
        QCOMPARE(compared, 5);

        const QJsonObject right = service.app->handle(request(true)).json();
        QCOMPARE(right.value("status").toInt(), 0);
        QCOMPARE(right.value("msg").toString(), refusal);
    }
};

QTEST_GUILESS_MAIN(TestGuessLocks)
#include "tst_guesslocks.moc"
