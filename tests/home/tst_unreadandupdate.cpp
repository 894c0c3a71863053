#include "AlertController.h"
#include "MemberSession.h"
#include "QXVersionHelper.h"
#include "ScreenSuite.h"
#include "TNNewMessageManager.h"
#include "UrlOpener.h"
#include "UserDefaults.h"
#include "VLMUserManager.h"

#include <QJsonObject>
#include <QtTest>

// The unread count kept under "newMsgCount" and the update check with its
// alert, against the local service.
class TestUnreadAndUpdate : public ScreenSuite
{
    Q_OBJECT

    QList<QUrl> m_opened;

    static qint64 storedCount() { return UserDefaults::standard()->integerForKey(QStringLiteral("newMsgCount")); }

    static void fetchCount()
    {
        bool finished = false;
        TNNewMessageManager::getNewMessageCount([&finished] { finished = true; });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    }

public:
    // The checks run without a screen.
    TestUnreadAndUpdate()
        : ScreenSuite({.phone = false, .member = QString()})
    {
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        UrlOpener::setSystemOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }

    void init() { m_opened.clear(); }
    void cleanup() { tearDownTest(); }

    void countOfTheLoggedInMember()
    {
        QVERIFY(MemberSession::logIn(DemoMember::active));
        UserDefaults::standard()->removeObjectForKey(QStringLiteral("newMsgCount"));
        fetchCount();
        QCOMPARE(storedCount(), 2); // the demo member's unread messages
        QCOMPARE(UserDefaults::standard()->objectForKey(QStringLiteral("newMsgCount")).typeId(),
                 QMetaType::LongLong); // kept as a number
    }

    void countReplies_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<qint64>("expected");
        // "newMsgCount" holds 3 before each reply.
        QTest::newRow("status 1, result 0 sets 0") << QJsonObject{{"status", 1}, {"result", 0}} << 200 << qint64(0);
        QTest::newRow("status 1, result 7") << QJsonObject{{"status", 1}, {"result", 7}} << 200 << qint64(7);
        QTest::newRow("status 2 counts as done") << QJsonObject{{"status", 2}, {"result", "5"}} << 200 << qint64(5);
        QTest::newRow("status 0 leaves it")
            << QJsonObject{{"status", 0}, {"result", 9}, {"msg", "x"}} << 200 << qint64(3);
        QTest::newRow("no status leaves it") << QJsonObject{{"result", 9}} << 200 << qint64(3);
        QTest::newRow("a word leaves it") << QJsonObject{{"status", 1}, {"result", "many"}} << 200 << qint64(3);
        QTest::newRow("null leaves it") << QJsonObject{{"status", 1}, {"result", QJsonValue()}} << 200 << qint64(3);
        QTest::newRow("transport failure leaves it") << QJsonObject{} << 500 << qint64(3);
    }
    void countReplies()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, httpStatus);
        QFETCH(qint64, expected);
        UserDefaults::standard()->setObject(3, QStringLiteral("newMsgCount"));
        QVERIFY(m_service.scriptReply(QStringLiteral("message/findNewsCount"), reply, httpStatus));
        fetchCount();
        QCOMPARE(storedCount(), expected);
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("older");
        QTest::newRow("1.9 before 1.10 by number") << "1.9"
                                                   << "1.10" << true;
        QTest::newRow("1.10 after 1.9 by number") << "1.10"
                                                  << "1.9" << false;
        QTest::newRow("shorter start of the longer") << "1.0"
                                                     << "1.0.1" << true;
        QTest::newRow("equal") << "1.0.0"
                               << "1.0.0" << false;
        QTest::newRow("missing part counts as 0") << "1.0.0"
                                                  << "1.0" << false;
        QTest::newRow("2.0 before 10.0") << "2.0"
                                         << "10.0" << true;
        QTest::newRow("leading zeros") << "01.2"
                                       << "1.10" << true;
        QTest::newRow("parts past 64 bits") << "1.99999999999999999999"
                                            << "1.100000000000000000000" << true;
        QTest::newRow("newer installed") << "2.1"
                                         << "2.0.9" << false;
        // Not both versions: the plain text comparison stands.
        QTest::newRow("text: suffix sorts after") << "1.0.0"
                                                  << "1.0.0-beta" << true;
        QTest::newRow("text: 1.9 after 1.10b") << "1.9"
                                               << "1.10b" << false;
    }
    void versionComparison()
    {
        QFETCH(QString, installed);
        QFETCH(QString, offered);
        QFETCH(bool, older);
        QCOMPARE(QXVersionHelper::isOlderVersion(installed, offered), older);
    }

    void updateAlert_data()
    {
        QTest::addColumn<QJsonValue>("versionNum");
        QTest::addColumn<int>("mandatory");
        QTest::addColumn<QStringList>("actions"); // empty: no alert
        QTest::addColumn<QString>("tap");
        QTest::addColumn<bool>("opens");
        const QString installed = QXVersionHelper::installedVersion();
        const QString newer = installed + QStringLiteral(".1");
        const QStringList optional{QStringLiteral("以后再说"), QStringLiteral("现在升级")};
        QTest::newRow("optional, later") << QJsonValue(newer) << 0 << optional << "以后再说" << false;
        QTest::newRow("optional, now") << QJsonValue(newer) << 0 << optional << "现在升级" << true;
        QTest::newRow("mandatory") << QJsonValue(newer) << 1 << QStringList{"现在升级"} << "现在升级" << true;
        QTest::newRow("same version") << QJsonValue(installed) << 1 << QStringList{} << "" << false;
        QTest::newRow("older version") << QJsonValue("0.9") << 0 << QStringList{} << "" << false;
        QTest::newRow("no version") << QJsonValue() << 1 << QStringList{} << "" << false;
        QTest::newRow("version as a number") << QJsonValue(99) << 0 << optional << "现在升级" << true;
    }
    void updateAlert()
    {
        QFETCH(QJsonValue, versionNum);
        QFETCH(int, mandatory);
        QFETCH(QStringList, actions);
        QFETCH(QString, tap);
        QFETCH(bool, opens);
        QXVersionHelper helper;
        QJsonObject result{{"url", "https://downloads.example.com/new"},
                           {"mandatoryUpdate", mandatory},
                           {"content", QStringLiteral("修复了已知问题")}};
        if (!versionNum.isNull())
            result.insert("versionNum", versionNum);
        helper.handleReply({{"status", 1}, {"result", result}});
        QCOMPARE(helper.appUrl(), QStringLiteral("https://downloads.example.com/new"));
        AlertController *alert = AlertController::current();
        if (actions.isEmpty()) {
            QVERIFY(!alert);
            return;
        }
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("有新版本啦"));
        QCOMPARE(alert->message(), QStringLiteral("修复了已知问题"));
        QCOMPARE(alert->actionTitles(), actions);
        QVERIFY(alert->triggerAction(tap));
        QCOMPARE(m_opened, opens ? QList<QUrl>{QUrl("https://downloads.example.com/new")} : QList<QUrl>{});
    }

    void checkAgainstTheService()
    {
        // The demo service offers the installed version: nothing to show.
        QPointer<QXVersionHelper> helper = QXVersionHelper::checkVersion(this);
        QTRY_VERIFY_WITH_TIMEOUT(!helper->appUrl().isEmpty(), 10000);
        QVERIFY(!AlertController::current());
        delete helper;

        QVERIFY(m_service.scriptReply(QStringLiteral("team/checkVersion"),
                                      {{"status", 1},
                                       {"result", QJsonObject{{"versionNum", "999.0"},
                                                              {"url", "https://example.com/app"},
                                                              {"mandatoryUpdate", 1},
                                                              {"content", "请升级"}}}}));
        helper = QXVersionHelper::checkVersion(this);
        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 10000);
        QCOMPARE(AlertController::current()->actionTitles(), QStringList{"现在升级"});
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("现在升级")));
        QCOMPARE(m_opened, QList<QUrl>{QUrl("https://example.com/app")});
        // A helper that goes away takes its alert along.
        helper->handleReply({{"result", QJsonObject{{"versionNum", "999.0"}, {"url", "x"}}}});
        QVERIFY(AlertController::current());
        delete helper;
        QCoreApplication::processEvents();
        QVERIFY(!AlertController::current());
    }
};

QTEST_MAIN(TestUnreadAndUpdate)
#include "tst_unreadandupdate.moc"
