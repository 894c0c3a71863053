// The requests of the home tab: the announcements with the member count, the
// activation-code count and the activation itself, the unread count and the
// version check, in-process over a fresh demo database.

#include "DemoData.h"
#include "InProcessService.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

namespace {
using Fields = InProcessService::Fields;

// Replies as the client reads them: the envelope.
class Service : public InProcessService
{
public:
    QJsonObject get(const QString &address) { return InProcessService::get(address).json(); }
    QJsonObject post(const QString &path, const Fields &fields) { return InProcessService::post(path, fields).json(); }
};

int status(const QJsonObject &reply)
{
    return reply.value("status").toInt();
}
} // namespace

class TestHomeRequests : public QObject
{
    Q_OBJECT

private slots:
    void announcementsWithTheMemberCount()
    {
        Service service;
        const QJsonObject top = service.get("artical/selectTopArticle");
        QCOMPARE(status(top), 1);
        QCOMPARE(top.value("count").toInt(), DemoData::members().size());
        const QJsonArray list = top.value("result").toArray();
        QCOMPARE(list.size(), 3);
        // Announcements only (the web entries' pages are other articles), newest first.
        QStringList times;
        for (const QJsonValue &value : list) {
            const QJsonObject article = value.toObject();
            QCOMPARE(article.value("type").toInt(), 1);
            QVERIFY(article.value("articleId").toInt() > 12);
            QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                        .match(article.value("time").toString())
                        .hasMatch());
            times << article.value("time").toString();
        }
        QStringList sorted = times;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        QCOMPARE(times, sorted);

        // At most five, whatever the number kept.
        for (int i = 0; i < 4; ++i)
            service.exec("INSERT INTO articles (title, auther, content, type, created_at) VALUES (?, ?, ?, 1, ?)",
                         {QStringLiteral("公告 %1").arg(i), "x", "y", 2000000000 + i});
        const QJsonObject more = service.get("artical/selectTopArticle");
        QCOMPARE(more.value("result").toArray().size(), 5);
        QCOMPARE(more.value("result").toArray().at(0).toObject().value("title").toString(), QStringLiteral("公告 3"));
    }

    void activation_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("prepare"); // SQL run first, or empty
        QTest::addColumn<int>("codes");       // what Wallet/findUserJcode answers (-1: nobody's session)
        QTest::addColumn<int>("activated");   // status of user/judgeCodeByState
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("stateAfter"); // -1: no such member
        QTest::addColumn<int>("codesAfter");
        QTest::newRow("not activated, two codes") << "3"
                                                  << "" << 2 << 1 << "帐号已激活" << 1 << 1;
        QTest::newRow("not activated, no code")
            << "3"
            << "UPDATE activation_codes SET state = 1 WHERE user_id = 3" << 0 << 0 << "您还没有激活码" << 4 << 0;
        QTest::newRow("already active") << "1"
                                        << "" << 3 << 0 << "帐号已激活，无需再次激活" << 1 << 3;
        // Nobody can hold the session of a member who does not exist.
        QTest::newRow("no such member") << "99"
                                        << "" << -1 << -1 << "登录已失效，请重新登录" << -1 << 0;
    }
    void activation()
    {
        QFETCH(QString, userId);
        QFETCH(QString, prepare);
        QFETCH(int, codes);
        QFETCH(int, activated);
        QFETCH(QString, msg);
        QFETCH(int, stateAfter);
        QFETCH(int, codesAfter);
        Service service;
        if (!prepare.isEmpty())
            service.exec(prepare);
        const QJsonObject count = service.post("Wallet/findUserJcode", {{"userId", userId}});
        if (codes < 0) {
            QCOMPARE(status(count), -1);
        } else {
            QCOMPARE(status(count), 1);
            QCOMPARE(count.value("result").toInt(), codes);
        }
        const QJsonObject done = service.post("user/judgeCodeByState", {{"userId", userId}});
        QCOMPARE(status(done), activated);
        QCOMPARE(done.value("msg").toString(), msg);
        if (stateAfter >= 0) {
            QCOMPARE(service.scalar("SELECT state FROM users WHERE id = ?", {userId}), stateAfter);
            QCOMPARE(service.scalar("SELECT COUNT(*) FROM activation_codes WHERE user_id = ? AND state = 0", {userId}),
                     codesAfter);
        }
        // The code spent is gone from the count the home tab shows next.
        if (activated == 1)
            QCOMPARE(service.post("Wallet/findUserJcode", {{"userId", userId}}).value("result").toInt(), codesAfter);
    }

    void unreadCountAndVersion()
    {
        Service service;
        const QJsonObject count = service.get("message/findNewsCount?userId=1");
        QCOMPARE(status(count), 1);
        QCOMPARE(count.value("result").toInt(),
                 service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = 1 AND is_read = 0"));
        QCOMPARE(status(service.get("message/findNewsCount?userId=99")), -1); // nobody's session

        const QJsonObject version = service.get("team/checkVersion?versionId=1");
        QCOMPARE(status(version), 1);
        QVERIFY(!version.value("result").toObject().value("versionNum").toString().isEmpty());
        QCOMPARE(status(service.get("team/checkVersion?versionId=2")), 0);
    }
};

QTEST_GUILESS_MAIN(TestHomeRequests)
#include "tst_homerequests.moc"
