/*
 * Checks the two local stores through test-mode locations: the property-list conversion, the
 * DocumentTool list and dictionary files built on it, and the SQLite wrapper. Most list tests
 * remove or write their own file first, so they do not rely on earlier rows. The shared
 * DocumentTool keeps the path and list of its last operation, and some checks read these back. The
 * database test runs in order on one shared connection: open, create, insert and query, then open
 * a second database and close it.
 */
#include "DocumentTool.h"
#include "QXDBMaster.h"
#include "PropertyList.h"
#include "StringExtension.h"
#include "VLMDBHelper.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

// The two small local stores: the SQLite wrapper and the property-list files.
class TestLocalStores : public QObject
{
    Q_OBJECT

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty bytes, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void putFile(const QString &path, const QByteArray &bytes)
    {
        // The parent directory is made first, since the cache location may not exist after
        // initTestCase removes it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QString cachePlist(const QString &name)
    {
        // DocumentTool decides the full path of a named list in the cache location, so the checks
        // use its own answer rather than building the path themselves.
        return DocumentTool::filePath(QStandardPaths::CacheLocation, name);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Removing the cache location gives each run a clean start, with no lists left over from
        // an earlier run.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    }

    // ---- property lists ----

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        // Characters that are special in XML must survive the round trip.
        QTest::newRow("text") << QVariant(QStringLiteral("提供券 <&> \"x\""));
        QTest::newRow("empty text") << QVariant(QString(""));
        QTest::newRow("integer") << QVariant(qint64(1234567890123));
        QTest::newRow("negative") << QVariant(qint64(-42));
        QTest::newRow("real") << QVariant(3.25);
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("date") << QVariant(QDateTime(QDate(2026, 12, 14), QTime(8, 30, 45), QTimeZone::utc()));
        QTest::newRow("date before 2001") << QVariant(QDateTime(QDate(1999, 5, 1), QTime(23, 0, 1), QTimeZone::utc()));
        QTest::newRow("data") << QVariant(QByteArray("\x00\x01\xff binary", 10));
        QTest::newRow("nested") << QVariant(
            QVariantList{QVariantMap{{"money", 3000.5}, {"names", QVariantList{"a", "b"}}, {"ok", true}},
                         QVariantList{}, QVariantMap{}});
    }
    void valuesRoundTrip()
    {
        QFETCH(QVariant, value);
        // xmlData returns an optional value that is empty when the value has no property-list
        // form.
        const auto xml = PropertyList::xmlData(value);
        QVERIFY(xml);
        QVERIFY(xml->startsWith("<?xml"));
        const auto back = PropertyList::value(*xml);
        QVERIFY(back);
        // Dates are compared by milliseconds since the epoch, so only the instant has to match.
        if (value.typeId() == QMetaType::QDateTime)
            QCOMPARE(back->toDateTime().toMSecsSinceEpoch(), value.toDateTime().toMSecsSinceEpoch());
        else
            QCOMPARE(back->toJsonValue(), value.toJsonValue());
        // Byte arrays are also compared directly, so binary content is checked byte for byte.
        if (value.typeId() == QMetaType::QByteArray)
            QCOMPARE(back->toByteArray(), value.toByteArray());
    }

    void valuesWithoutAPropertyListForm()
    {
        QVERIFY(!PropertyList::xmlData(QVariant()));
        QVERIFY(!PropertyList::xmlData(QVariant(QSize(1, 2))));
        // One element without a property-list form rejects the whole list.
        QVERIFY(!PropertyList::xmlData(QVariantList{1, QVariant(QSize(1, 2))}));
        QVERIFY(!PropertyList::value("not a plist"));
        QVERIFY(!PropertyList::value(QByteArray()));
    }

    // ---- list files ----

    void putFirstBuildsTheList()
    {
        DocumentTool *tool = DocumentTool::sharedDocumentTool();
        const QString path = cachePlist("recent");
        QFile::remove(path);
        // Writing by name puts the value at the front of the list and records the file's full path
        // in the tool.
        QVERIFY(tool->writeToFile(QStringLiteral("a"), "recent"));
        QCOMPARE(tool->path(), path);
        QCOMPARE(DocumentTool::openContentsOfFileToArrayWithFileName("recent"), QVariantList{"a"});
        QVERIFY(tool->writeToFile(2, "recent"));
        QVERIFY(tool->writeToFile(QVariantMap{{"k", "v"}}, "recent"));
        // The list is newest first, and the integer 2 reads back as a qint64.
        const QVariantList expected{QVariantMap{{"k", "v"}}, qint64(2), "a"};
        QCOMPARE(DocumentTool::openContentsOfFileToArrayWithFileName("recent"), expected);
        // The tool also keeps the last list it wrote, and openContentsOfDefaultFile reads the file
        // at the path it last recorded.
        QCOMPARE(tool->array(), expected);
        QCOMPARE(tool->openContentsOfDefaultFile(), expected);
        QVERIFY(bytesOf(path).contains("<plist"));

        // The temporary directory: a null object is not written.
        QFile::remove(DocumentTool::temporaryFilePath("scratch"));
        // A null value is refused and leaves no file behind.
        QVERIFY(!tool->writeToTemporaryDirectory(QVariant(), "scratch"));
        QVERIFY(!QFile::exists(DocumentTool::temporaryFilePath("scratch")));
        QVERIFY(tool->writeToTemporaryDirectory("t", "scratch"));
        QCOMPARE(tool->path(), DocumentTool::temporaryFilePath("scratch"));
        QCOMPARE(tool->openContentsOfDefaultFile(), QVariantList{"t"});
        QFile::remove(DocumentTool::temporaryFilePath("scratch"));
    }

    void storeAtIndex_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariantList>("after");
        const QVariantList start{"a", "b", "c"};
        // Indexes from 0 to the list length are accepted, and an index equal to the length
        // appends.
        QTest::newRow("replace first") << true << qint64(0) << true << QVariantList{"x", "b", "c"};
        QTest::newRow("replace last") << true << qint64(2) << true << QVariantList{"a", "b", "x"};
        QTest::newRow("append at length") << true << qint64(3) << true << QVariantList{"a", "b", "c", "x"};
        // A refused write leaves the three items as they were.
        QTest::newRow("beyond length") << true << qint64(4) << false << start;
        QTest::newRow("negative") << true << qint64(-1) << false << start;
        // A missing file counts as an empty list, so only index 0 fits, and a refused write
        // creates no file.
        QTest::newRow("missing file, index 0") << false << qint64(0) << true << QVariantList{"x"};
        QTest::newRow("missing file, index 1") << false << qint64(1) << false << QVariantList{};
    }
    void storeAtIndex()
    {
        QFETCH(bool, fileThere);
        QFETCH(qint64, index);
        QFETCH(bool, accepted);
        QFETCH(QVariantList, after);
        const QString path = cachePlist("indexed");
        QFile::remove(path);
        if (fileThere)
            QVERIFY(DocumentTool::writeObject(QVariantList{"a", "b", "c"}, "indexed"));
        // The indexed form replaces the item at the index instead of inserting at the front.
        QCOMPARE(DocumentTool::sharedDocumentTool()->writeToFile("x", "indexed", index), accepted);
        // An empty expected list means no file should exist at all.
        if (after.isEmpty())
            QVERIFY(!QFile::exists(path));
        else
            QCOMPARE(DocumentTool::openContentsOfFileToArrayWithFileName("indexed"), after);
    }

    void removeEntries_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariantList>("after");
        QTest::newRow("first") << qint64(0) << true << QVariantList{"b", "c"};
        QTest::newRow("last") << qint64(2) << true << QVariantList{"a", "b"};
        QTest::newRow("past the end") << qint64(3) << false << QVariantList{"a", "b", "c"};
        QTest::newRow("negative") << qint64(-1) << false << QVariantList{"a", "b", "c"};
    }
    void removeEntries()
    {
        QFETCH(qint64, index);
        QFETCH(bool, accepted);
        QFETCH(QVariantList, after);
        const QString path = cachePlist("removing");
        QVERIFY(DocumentTool::writeObject(QVariantList{"a", "b", "c"}, "removing"));
        // remove takes the file's full path, whereas the writes take a bare name.
        QCOMPARE(DocumentTool::sharedDocumentTool()->remove(index, path), accepted);
        QCOMPARE(DocumentTool::openContentsOfFileToArrayWithFileName("removing"), after);
        // Emptying keeps the file as an empty list, which still reads back.
        QVERIFY(DocumentTool::sharedDocumentTool()->removefromContentsOfFile(path));
        QCOMPARE(DocumentTool::openContentsOfFileToArrayWithFileName("removing"), QVariantList{});
        QVERIFY(!DocumentTool::sharedDocumentTool()->removefromContentsOfFile(path)); // nothing left to empty
    }

    // Whatever a list write meets that is not a list, it leaves byte for byte.
    void damagedFilesAreLeftIntact_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("this is not a property list\n");
        QTest::newRow("truncated xml") << QByteArray(
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</str");
        QTest::newRow("a dictionary") << *PropertyList::xmlData(QVariantMap{{"keep", "me"}});
        QTest::newRow("a single text") << *PropertyList::xmlData(QStringLiteral("keep"));
        // An empty file is not a list, unlike a missing file, which counts as an empty one.
        QTest::newRow("empty file") << QByteArray();
    }
    void damagedFilesAreLeftIntact()
    {
        QFETCH(QByteArray, content);
        DocumentTool *tool = DocumentTool::sharedDocumentTool();
        const QString path = cachePlist("damaged");
        putFile(path, content);
        // Every list write, indexed write, removal and emptying is refused, and reading the file
        // as a list gives nothing.
        QVERIFY(!tool->writeToFile("new", "damaged"));
        QVERIFY(!tool->writeToFile("new", "damaged", 0));
        QVERIFY(!tool->remove(0, path));
        QVERIFY(!tool->removefromContentsOfFile(path));
        QCOMPARE(bytesOf(path), content);
        QVERIFY(!DocumentTool::openContentsOfFileToArrayWithFileName("damaged"));
    }

    void dictionaryFiles()
    {
        const QVariantMap settings{{"sound", true}, {"volume", 0.5}, {"name", QStringLiteral("会员")}};
        // This overload takes the standard location as well as the file name.
        QVERIFY(DocumentTool::writeObject(settings, QStandardPaths::AppDataLocation, "prefs"));
        QCOMPARE(DocumentTool::openContentsOfFileWithFileName("prefs", QStandardPaths::AppDataLocation), settings);
        // A dictionary file is not read back as a list.
        QVERIFY(!DocumentTool::openContentsOfFileToArrayWithFileName("prefs", QStandardPaths::AppDataLocation));
        QVERIFY(!DocumentTool::openContentsOfFileWithFileName("nothing-here"));
        // Only a list or a dictionary is a whole file.
        QVERIFY(!DocumentTool::writeObject(QStringLiteral("text"), "prefs-text"));
        QVERIFY(!QFile::exists(cachePlist("prefs-text")));
    }

    void namesThatAreNotOneFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("../escape");
        QTest::newRow("nested") << QStringLiteral("a/b");
        QTest::newRow("dot-dot") << QStringLiteral("..");
        QTest::newRow("empty") << QString();
    }
    void namesThatAreNotOneFileName()
    {
        QFETCH(QString, name);
        // A name with a separator, a parent reference or no text maps to no path, so no write and
        // no database open can use it.
        QVERIFY(DocumentTool::filePath(QStandardPaths::CacheLocation, name).isEmpty());
        QVERIFY(!DocumentTool::sharedDocumentTool()->writeToFile("x", name));
        QVERIFY(!DocumentTool::writeObject(QVariantList{"x"}, name));
        // The file one level above the cache location that a parent-reference name would reach
        // must not have been created.
        QVERIFY(!QFile::exists(
            QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("../escape.plist")));
        QVERIFY(!QXDBMaster::sharedDBMaster()->openDataBaseWithDBName(name));
    }

    // ---- SQLite ----

    void placeholderCount_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("count");
        QTest::newRow("two") << QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)") << 2;
        QTest::newRow("none") << QStringLiteral("DELETE FROM t") << 0;
    }
    void placeholderCount()
    {
        QFETCH(QString, sql);
        QFETCH(int, count);
        // The count is the number of ? placeholders in the statement.
        QCOMPARE(QXDBMaster::count(sql), count);
    }

    void databaseRoundTrip()
    {
        QXDBMaster *db = QXDBMaster::sharedDBMaster();
        QVERIFY(db->openDataBaseWithDBName("first"));
        // The database file is dbdemo.db, inside a directory named after the database.
        QCOMPARE(QFileInfo(db->databasePath()).fileName(), QStringLiteral("dbdemo.db"));
        QCOMPARE(QFileInfo(db->databasePath()).dir().dirName(), QStringLiteral("first"));
        // createTable runs its statement only when the named table is missing, and table names
        // match regardless of case.
        db->createTable("Notes", "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT, n INTEGER)");
        QVERIFY(db->tableExists("notes"));
        QVERIFY(db->tableExists("NOTES"));
        QVERIFY(!db->tableExists("other"));
        db->createTable("notes", "DROP TABLE notes"); // exists: not run
        QVERIFY(db->tableExists("notes"));

        // Text that looks like SQL is stored as text.
        const QString hostile = QStringLiteral("x'); DROP TABLE notes; --");
        // The text is bound as a parameter, so its quotes and semicolons never become part of the
        // statement and the table survives.
        QVERIFY(db->runSql("INSERT INTO notes (text, n) VALUES (?, ?)", {hostile, 7}));
        QVERIFY(db->tableExists("notes"));
        QSqlQuery rows = db->query("SELECT text, n FROM notes WHERE n = ?", {7});
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), hostile);
        // finish() releases the result set before more statements run on the same connection.
        rows.finish();

        // Too few arguments, or the list cut short by the statement's own text: nothing runs.
        const QString insert = QStringLiteral("INSERT INTO notes (text, n) VALUES (?, ?)");
        // Fewer values than placeholders make the statement fail without running.
        QVERIFY(!db->runSql(insert, {"only one"}));
        QVERIFY(!db->runSql(insert, {"a", insert, 3}));
        // Values past the placeholder count are ignored, so this insert succeeds and the table
        // then holds two rows, the hostile one and this one.
        QVERIFY(db->runSql(insert, {"a", 3, "extra ignored"}));
        QSqlQuery count = db->query("SELECT COUNT(*) FROM notes");
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 2);
        count.finish();
        // Text that is not SQL fails.
        QVERIFY(!db->runSql("NOT SQL AT ALL"));

        // A second database closes the first.
        const QString firstPath = db->databasePath();
        // The helper opens the database under a directory named by md5String16 of the name, so a
        // name holding ../ still maps to a single directory.
        QVERIFY(VLMDBHelper::openDataBaseWithDBName(QStringLiteral("13800000001/../x")));
        QCOMPARE(QFileInfo(db->databasePath()).dir().dirName(), StringExtension::md5String16("13800000001/../x"));
        QVERIFY(db->databasePath() != firstPath);
        // The new database is a separate file, so the notes table is not found there, while the
        // first file stays on disk.
        QVERIFY(!db->tableExists("notes"));
        QVERIFY(QFile::exists(firstPath));
        db->close();
        QVERIFY(!db->isOpen());
        // Once the database is closed, statements fail and no table is found.
        QVERIFY(!db->runSql("CREATE TABLE t (a)"));
        QVERIFY(!db->tableExists("t"));
    }
};

QTEST_GUILESS_MAIN(TestLocalStores)
#include "tst_localstores.moc"
