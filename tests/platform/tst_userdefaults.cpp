/*
 * Tests the file-backed UserDefaults store, mostly by writing values, calling synchronize, then
 * calling resetStandard so the next standard() call builds a fresh instance that reads from the
 * file. Each test starts with the singleton reset and its file deleted. The tests check the file's
 * permissions, the round trip of nested and typed values, what the typed readers return for
 * missing or mismatched values, and that removing or nulling a key drops it and emits
 * valueChanged.
 */
#include <QtTest>

#include "UserDefaults.h"

#include <sys/stat.h>

class tst_UserDefaults : public QObject
{
    Q_OBJECT

private slots:
    // Qt's test mode points the standard locations at test folders, so deleting standardFilePath()
    // in init() never touches the real user's settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // The instance is dropped before its file is removed, so each test starts with no keys in
        // memory or on disk.
        UserDefaults::resetStandard();
        QFile::remove(UserDefaults::standardFilePath());
    }

    // It holds the phone number and kept notifications: the owner's alone,
    // from the first write on and after every rewrite.
    void fileIsTheOwnersWhateverTheUmask()
    {
        // With umask 0, a file created with the usual default mode would be readable by everyone,
        // so only a mode the store sets itself can pass. The old mask is restored before any
        // QVERIFY, because a failing check returns early and would leave umask 0 for later tests.
        const mode_t previous = ::umask(0);
        UserDefaults::standard()->setObject(QStringLiteral("13800138000"), "code");
        const bool written = UserDefaults::standard()->synchronize();
        // The second write and synchronize check that a rewrite keeps the restricted mode, not
        // only the first creation.
        UserDefaults::standard()->setInteger(3, "newMsgCount");
        const bool rewritten = UserDefaults::standard()->synchronize();
        ::umask(previous);
        QVERIFY(written && rewritten);
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(UserDefaults::standardFilePath()).constData(), &info), 0);
        // Masking with 0777 drops the file-type bits from st_mode, and 0600 means read and write
        // for the owner only.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void nestedPayloadSurvivesReopen()
    {
        // The payload mixes a nested map with non-ASCII text, an integer above 2^32 (9000000001),
        // a null, and a list that holds a map, a real and a bool.
        const QVariantMap payload{
            {"aps", QVariantMap{{
                                    "alert",
                                    QStringLiteral("您的订单已匹配"),
                                },
                                {"badge", 3},
                                {"sound", "default"}}},
            {"type", 1},
            {"task_id", qint64(9000000001)},
            {"from_json_null", QVariant::fromValue(nullptr)},
            {"extras", QVariantList{QVariantMap{{"k", "v"}}, 2.5, true}},
        };
        UserDefaults::standard()->setObject(payload, "userInfo");
        UserDefaults::standard()->setObject(QStringLiteral("13800138000"), "code");
        UserDefaults::standard()->setInteger(7, "newMsgCount");
        UserDefaults::standard()->setBool(true, "isFirstLogin");
        UserDefaults::standard()->setObject(QString(""), "push"); // the cleared mark is an empty text
        QVERIFY(UserDefaults::standard()->synchronize());

        UserDefaults::resetStandard();
        UserDefaults *defaults = UserDefaults::standard();
        QCOMPARE(defaults->objectForKey("userInfo").toMap(), payload);
        const QVariantMap back = defaults->dictionaryForKey("userInfo");
        QCOMPARE(back.value("aps").toMap().value("alert").toString(), QStringLiteral("您的订单已匹配"));
        QCOMPARE(back.value("task_id").toLongLong(), qint64(9000000001));
        // After the reload, 1 must still read back as an int, not as a double or a 64-bit integer.
        QCOMPARE(back.value("type").typeId(), QMetaType::Int);
        QCOMPARE(defaults->stringForKey("code"), QStringLiteral("13800138000"));
        QCOMPARE(defaults->integerForKey("newMsgCount"), 7);
        QVERIFY(defaults->boolForKey("isFirstLogin"));
        // The key exists but holds empty text, so it reads as an empty string and as false.
        QVERIFY(defaults->containsKey("push"));
        QCOMPARE(defaults->stringForKey("push"), QString());
        QVERIFY(!defaults->boolForKey("push"));
        QVERIFY(defaults->fileName().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    }

    void readersOfMissingOrOddValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<QString>("text");
        // Each row gives the integer, bool and text readings expected after a reload. "YES" gives
        // 0 as an integer but true as a bool, 3.7 truncates to 3, and a map gives 0, false and
        // empty text.
        QTest::newRow("missing") << QVariant() << qint64(0) << false << QString();
        QTest::newRow("text number") << QVariant("12") << qint64(12) << true << "12";
        QTest::newRow("text zero") << QVariant("0") << qint64(0) << false << "0";
        QTest::newRow("text word") << QVariant("push") << qint64(0) << false << "push";
        QTest::newRow("text yes") << QVariant("YES") << qint64(0) << true << "YES";
        QTest::newRow("real") << QVariant(3.7) << qint64(3) << true << "3.7";
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}}) << qint64(0) << false << QString();
    }
    void readersOfMissingOrOddValues()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, integer);
        QFETCH(bool, boolean);
        QFETCH(QString, text);
        UserDefaults *defaults = UserDefaults::standard();
        defaults->setObject(value, "key");
        defaults->synchronize();
        UserDefaults::resetStandard(); // read what the file gives back, not the memory copy
        defaults = UserDefaults::standard();
        QCOMPARE(defaults->integerForKey("key"), integer);
        QCOMPARE(defaults->boolForKey("key"), boolean);
        QCOMPARE(defaults->stringForKey("key"), text);
        // dictionaryForKey is empty unless the stored value was a map, which includes the missing
        // row.
        QCOMPARE(defaults->dictionaryForKey("key").isEmpty(), value.typeId() != QMetaType::QVariantMap);
    }

    void removeAndNullValueDropTheKey()
    {
        UserDefaults *defaults = UserDefaults::standard();
        QSignalSpy changed(defaults, &UserDefaults::valueChanged);
        defaults->setObject(QVariantMap{{"type", 3}}, "userInfo");
        defaults->setObject(5, "newMsgCount");
        defaults->removeObjectForKey("userInfo");
        defaults->setObject(QVariant(), "newMsgCount");
        QVERIFY(!defaults->containsKey("userInfo"));
        QVERIFY(!defaults->containsKey("newMsgCount"));
        // Four emissions: two sets, one remove, and one set to a null QVariant.
        QCOMPARE(changed.count(), 4);
        defaults->synchronize();
        UserDefaults::resetStandard();
        QVERIFY(!UserDefaults::standard()->containsKey("userInfo"));
    }
};

QTEST_GUILESS_MAIN(tst_UserDefaults)
#include "tst_userdefaults.moc"
