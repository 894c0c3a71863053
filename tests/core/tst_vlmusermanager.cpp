/*
 * Tests how VLMUserManager keeps the logged-in user in one archive file and reads it back. A
 * VLMUser is saved as a binary keyed archive and read through account(), user() and the per-field
 * getters. Every file that is not a well-formed archive of this kind must read as no session,
 * quickly and without crashing. The helpers build such files: writeRaw puts bytes at the archive
 * path, mutated edits a real archive through libplist, and nestedArrays writes deep property lists
 * by hand. init removes the file before each test, and test mode keeps it out of the real data
 * folder.
 */
#include "QXJsonRecord.h"
#include "KeyedUnarchiver.h"
#include "UserDefaults.h"
#include "VLMAccountManager.h"
#include "VLMUserManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <QXmlStreamReader>

#include <plist/plist.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives every field a distinct value that is not its default, so a field dropped or swapped in the
// archive shows up in comparisons. userId 4294967301 is 2^32 + 5, past 32 bits, and type1 is
// negative.
VLMUser fullUser()
{
    VLMUser u;
    u.code = "13812345678";
    u.pwd = "E10ADC3949BA59ABBE56E057F20F883E";
    u.headImg = "upload/head/1.png";
    u.nickName = "小明";
    u.alipayName = "王小明支付宝";
    u.userId = qint64(4294967301LL);
    u.email = "a@b.cn";
    u.realName = "王小明";
    u.bankName = "中国银行";
    u.bankBranch = "北京分行";
    u.bankCode = "13900000000";
    u.bankNumber = "6222020200112233445";
    u.alipayNumber = "alipay@b.cn";
    u.wxnumber = "wx_123456";
    u.inviteCode = "A1001";
    u.ownCode = "A2002";
    u.inviteMan = qint64(77);
    u.payPwd = "96E79218965EB72C92A549DD5A330112";
    u.lastTime = "2026-12-01 10:00:00";
    u.regTime = "2026-01-01 09:00:00";
    u.type1 = -2;
    u.type = 3;
    u.state = 4;
    u.token = "0123456789abcdefghijklmnopqrstuvwxyz";
    // An empty but non-null text, unlike the null text a read gives for a missing key.
    u.yzCode = "";
    u.status = "1";
    u.isSetPwd = true;
    return u;
}

// Bypasses saveUser to put any bytes where the reader looks. A failed QVERIFY here returns only
// from this helper, not from the calling test.
void writeRaw(const QByteArray &bytes)
{
    const QString path = VLMUserManager::archivePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The archive of fullUser() changed through libplist: (archive, root object dict).
QByteArray mutated(const std::function<void(plist_t, plist_t)> &change)
{
    // Starts from a valid archive, so each change passed in breaks exactly one thing.
    const QByteArray data = VLMUser::archivedData(fullUser());
    plist_t archive = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &archive);
    // The record sits at $objects[1], right after the $null entry, as the layout test further down
    // confirms.
    plist_t root = plist_array_get_item(plist_dict_get_item(archive, "$objects"), 1);
    change(archive, root);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(archive, &bytes, &length);
    const QByteArray out(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(archive);
    return out;
}

// A binary property list of `depth` arrays nested one in the next, written by hand
// (libplist itself cannot write what it cannot read back).
QByteArray nestedArrays(quint32 depth)
{
    QByteArray data("bplist00");
    QList<quint32> offsets;
    // Writes width bytes, most significant first, which is how the binary plist format stores its
    // integers.
    const auto appendBigEndian = [&data](quint64 value, int width) {
        for (int i = width - 1; i >= 0; --i)
            data.append(char((value >> (8 * i)) & 0xFF));
    };
    for (quint32 i = 0; i < depth; ++i) {
        offsets.append(quint32(data.size()));
        // Every level but the last is an array of one (marker 0xA1) whose four-byte reference
        // names the next object. The last level is an empty array (0xA0).
        if (i + 1 < depth) {
            data.append(char(0xA1)); // an array of one: the next level
            appendBigEndian(i + 1, 4);
        } else {
            data.append(char(0xA0));
        }
    }
    // The offset table follows the objects, with one four-byte offset per object, in object order.
    const quint64 table = quint64(data.size());
    for (const quint32 offset : std::as_const(offsets))
        appendBigEndian(offset, 4);
    // This is the 32-byte trailer: six unused bytes, then the offset size and reference size, then
    // the object count, top object index and table offset as eight-byte integers.
    data.append(QByteArray(6, '\0'));
    data.append(char(4)); // offset size
    data.append(char(4)); // reference size
    appendBigEndian(depth, 8);
    appendBigEndian(0, 8); // top object
    appendBigEndian(table, 8);
    return data;
}

// After appending an object, a UID of objectCount - 1 points at that new object, while objectCount
// itself is one past the end.
uint32_t objectCount(plist_t archive)
{
    return plist_array_get_size(plist_dict_get_item(archive, "$objects"));
}

// An XML property list as JSON, UIDs kept as {"CF$UID": n} (the form the XML uses).
QJsonValue readXmlValue(QXmlStreamReader &xml)
{
    // Reads the element the reader is on. Each branch consumes through its end tag, so the
    // caller's readNextStartElement moves on to the next sibling.
    const QString name = xml.name().toString();
    if (name == "dict") {
        QJsonObject object;
        QString key;
        // A dict's children alternate key then value, so the last key read names the value that
        // follows it.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("key"))
                key = xml.readElementText();
            else
                object.insert(key, readXmlValue(xml));
        }
        return object;
    }
    if (name == "array") {
        QJsonArray array;
        while (xml.readNextStartElement())
            array.append(readXmlValue(xml));
        return array;
    }
    if (name == "true" || name == "false") {
        // true and false are empty elements, and skipping closes them.
        xml.skipCurrentElement();
        return name == "true";
    }
    const QString text = xml.readElementText();
    if (name == "integer")
        return text.toLongLong();
    if (name == "real")
        return text.toDouble();
    // Strings, and anything else such as data or date, stay as text.
    return text;
}

} // namespace

class TestVLMUserManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Each test starts with no archive file, so no session carries over from the previous test.
    void init() { QFile::remove(VLMUserManager::archivePath()); }

    void fileNameIsDigestOfAccountData()
    {
        // The name is the uppercase digest of "account.data", and the file lives in the app data
        // folder.
        QCOMPARE(QFileInfo(VLMUserManager::archivePath()).fileName(),
                 QStringLiteral("43C66C9EA70EF161650F0689CA49C765"));
        QCOMPARE(QFileInfo(VLMUserManager::archivePath()).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }

    void roundTripKeepsEveryFieldButPasswordDigests()
    {
        QVERIFY(VLMUserManager::saveUser(fullUser()));
        const auto read = VLMUserManager::defaultUserManager()->user();
        QVERIFY(read);

        VLMUser expected = fullUser();
        // Password digests are not given back on read, so they are expected null; every other
        // property must match.
        expected.pwd = QString();
        expected.payPwd = QString();
        const QMetaObject &meta = VLMUser::staticMetaObject;
        // Walks every meta property, so a field added to VLMUser is covered without changing this
        // test.
        for (int i = 0; i < meta.propertyCount(); ++i) {
            const QMetaProperty p = meta.property(i);
            QCOMPARE(p.readOnGadget(&*read), p.readOnGadget(&expected));
        }
        QVERIFY(read->pwd.isNull());

        auto *manager = VLMUserManager::defaultUserManager();
        // The id survives past 32 bits.
        QCOMPARE(manager->userId(), QVariant(qint64(4294967301LL)));
        QCOMPARE(manager->nickName(), QStringLiteral("小明"));
        QCOMPARE(manager->type1(), -2);
        QCOMPARE(manager->type(), 3);
        QCOMPARE(manager->state(), 4);
        QCOMPARE(manager->isSetPwd(), true);
        QCOMPARE(manager->token(), fullUser().token);
        QCOMPARE(manager->inviteMan(), QVariant(qint64(77)));
        QVERIFY(manager->pwd().isNull());
        QVERIFY(manager->payPwd().isNull());
        // Every text getter answers its own field.
        QCOMPARE(manager->code(), expected.code);
        QCOMPARE(manager->headImg(), expected.headImg);
        QCOMPARE(manager->alipayName(), expected.alipayName);
        QCOMPARE(manager->email(), expected.email);
        QCOMPARE(manager->realName(), expected.realName);
        QCOMPARE(manager->bankName(), expected.bankName);
        QCOMPARE(manager->bankBranch(), expected.bankBranch);
        QCOMPARE(manager->bankCode(), expected.bankCode);
        QCOMPARE(manager->bankNumber(), expected.bankNumber);
        QCOMPARE(manager->alipayNumber(), expected.alipayNumber);
        QCOMPARE(manager->wxnumber(), expected.wxnumber);
        QCOMPARE(manager->inviteCode(), expected.inviteCode);
        QCOMPARE(manager->ownCode(), expected.ownCode);
        QCOMPARE(manager->yzCode(), expected.yzCode);
        QCOMPARE(manager->status(), expected.status);
    }

    void recordFilledFromLoginReply()
    {
        // A reply with loose types: code as a number, type as text and headImg as null.
        const QJsonObject result{
            {"code", 13812345678LL}, {"userId", 12}, {"type", "2"}, {"state", 0}, {"headImg", QJsonValue::Null}};
        VLMUser user = QXJsonRecord::fromJson<VLMUser>(result);
        QVERIFY(VLMUserManager::saveUser(user));
        auto *manager = VLMUserManager::defaultUserManager();
        // The number in a text field becomes its digits, the text "2" becomes the integer 2, and
        // null stays a null string.
        QCOMPARE(manager->code(), QStringLiteral("13812345678"));
        QCOMPARE(manager->userId().toLongLong(), 12);
        QCOMPARE(manager->type(), 2);
        QVERIFY(manager->headImg().isNull());
    }

    void sessionStates_data()
    {
        // setup chooses how the switch below prepares the file; 0 leaves no file at all.
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("no file") << 0 << false;
        QTest::newRow("archive of nothing") << 1 << false;
        QTest::newRow("record without userId") << 2 << false;
        QTest::newRow("logged in") << 3 << true;
        QTest::newRow("logout after login") << 4 << false;
        QTest::newRow("new login replaces old") << 5 << true;
    }
    void sessionStates()
    {
        QFETCH(int, setup);
        QFETCH(bool, loggedIn);
        VLMUser noId = fullUser();
        // An invalid QVariant userId: the record exists but cannot count as a session.
        noId.userId = QVariant();
        VLMUser other = fullUser();
        other.userId = qint64(8);
        other.code = "13900000001";
        switch (setup) {
        case 1: QVERIFY(VLMUserManager::saveUser(std::nullopt)); break;
        case 2: QVERIFY(VLMUserManager::saveUser(noId)); break;
        case 3: QVERIFY(VLMAccountManager::saveAccount(fullUser())); break;
        case 4:
            QVERIFY(VLMUserManager::saveUser(fullUser()));
            QVERIFY(VLMAccountManager::logout());
            break;
        case 5:
            QVERIFY(VLMUserManager::saveUser(fullUser()));
            QVERIFY(VLMUserManager::saveUser(other));
            break;
        }
        // Both managers' account() and the instance's user() must agree on every row.
        QCOMPARE(bool(VLMAccountManager::account()), loggedIn);
        QCOMPARE(bool(VLMUserManager::account()), loggedIn);
        auto *manager = VLMUserManager::defaultUserManager();
        QCOMPARE(bool(manager->user()), loggedIn);
        if (!loggedIn) {
            // Without a session, the getters give null text, an invalid id, zeros and false.
            QVERIFY(manager->code().isNull());
            QVERIFY(!manager->userId().isValid());
            QCOMPARE(manager->type(), 0);
            QCOMPARE(manager->state(), 0);
            QCOMPARE(manager->isSetPwd(), false);
        } else if (setup == 5) {
            QCOMPARE(manager->code(), QStringLiteral("13900000001"));
        }
    }

    void changeIsSeenOnlyAfterSave()
    {
        QVERIFY(VLMUserManager::saveUser(fullUser()));
        auto *manager = VLMUserManager::defaultUserManager();
        // user() hands out a copy. Editing it changes nothing the manager reports until the copy
        // is saved.
        auto user = manager->user();
        user->nickName = "新名字";
        user->isSetPwd = false;
        QCOMPARE(manager->nickName(), QStringLiteral("小明"));
        QVERIFY(VLMUserManager::saveUser(user));
        QCOMPARE(manager->nickName(), QStringLiteral("新名字"));
        QCOMPARE(manager->isSetPwd(), false);
    }

    void damagedFilesReadAsNoSession_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = VLMUser::archivedData(fullUser());
        // The fixed seed 7 makes the noise, and any failure it causes, the same on every run.
        QRandomGenerator random(7);
        QByteArray noise(600, Qt::Uninitialized);
        for (char &c : noise)
            c = char(random.bounded(256));

        plist_t parsed = nullptr;
        plist_from_bin(good.constData(), uint32_t(good.size()), &parsed);
        char *xml = nullptr;
        uint32_t xmlLength = 0;
        // The same archive converted to XML, so this row shows that only the binary form is read.
        plist_to_xml(parsed, &xml, &xmlLength);
        const QByteArray xmlBytes(xml, xmlLength);
        plist_to_xml_free(xml);
        plist_free(parsed);

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("trailer cut") << good.chopped(8);
        QTest::newRow("random bytes") << noise;
        QTest::newRow("binary magic then noise") << QByteArray("bplist00") + noise;
        QTest::newRow("xml plist") << xmlBytes;
        // The good archive padded past 2 MiB.
        QTest::newRow("too big") << good + QByteArray(2 * 1024 * 1024, '\0');
        // Each mutated row changes one thing in a valid archive: a field's type, a reference, the
        // class or the archive header. Each must read as no session.
        QTest::newRow("text field holds number") << mutated([](plist_t a, plist_t root) {
            plist_array_append_item(plist_dict_get_item(a, "$objects"), plist_new_uint(5));
            plist_dict_set_item(root, "code", plist_new_uid(objectCount(a) - 1));
        });
        QTest::newRow("userId holds text") << mutated([](plist_t a, plist_t root) {
            plist_array_append_item(plist_dict_get_item(a, "$objects"), plist_new_string("12"));
            plist_dict_set_item(root, "userId", plist_new_uid(objectCount(a) - 1));
        });
        // UID 1 is the record itself, so userId would point at a dictionary.
        QTest::newRow("userId refers to root")
            << mutated([](plist_t, plist_t root) { plist_dict_set_item(root, "userId", plist_new_uid(1)); });
        QTest::newRow("integer field as text")
            << mutated([](plist_t, plist_t root) { plist_dict_set_item(root, "type", plist_new_string("3")); });
        QTest::newRow("boolean field as integer")
            << mutated([](plist_t, plist_t root) { plist_dict_set_item(root, "isSetPwd", plist_new_uint(1)); });
        // Text fields are expected as UIDs into $objects, so a string placed inline does not
        // count.
        QTest::newRow("text field inline")
            << mutated([](plist_t, plist_t root) { plist_dict_set_item(root, "token", plist_new_string("inline")); });
        QTest::newRow("missing integer field")
            << mutated([](plist_t, plist_t root) { plist_dict_remove_item(root, "state"); });
        QTest::newRow("missing boolean field")
            << mutated([](plist_t, plist_t root) { plist_dict_remove_item(root, "isSetPwd"); });
        // objectCount(a) is one past the last object, so this UID refers to nothing.
        QTest::newRow("field UID out of range") << mutated(
            [](plist_t a, plist_t root) { plist_dict_set_item(root, "code", plist_new_uid(objectCount(a))); });
        QTest::newRow("root UID out of range") << mutated([](plist_t a, plist_t) {
            plist_dict_set_item(plist_dict_get_item(a, "$top"), "root", plist_new_uid(1000));
        });
        // Points the root at object 2 instead of the record.
        QTest::newRow("root is a text") << mutated(
            [](plist_t a, plist_t) { plist_dict_set_item(plist_dict_get_item(a, "$top"), "root", plist_new_uid(2)); });
        QTest::newRow("class refers to itself")
            << mutated([](plist_t, plist_t root) { plist_dict_set_item(root, "$class", plist_new_uid(1)); });
        QTest::newRow("class is $null") << mutated(
            [](plist_t, plist_t root) { plist_dict_set_item(root, "$class", plist_new_uid(0)); });
        // The class info is the last object here, and renaming it makes the record belong to
        // another class.
        QTest::newRow("another class") << mutated([](plist_t a, plist_t) {
            plist_t objects = plist_dict_get_item(a, "$objects");
            plist_t classInfo = plist_array_get_item(objects, objectCount(a) - 1);
            plist_dict_set_item(classInfo, "$classname", plist_new_string("NSObject"));
        });
        QTest::newRow("objects not an array")
            << mutated([](plist_t a, plist_t) { plist_dict_set_item(a, "$objects", plist_new_string("x")); });
        QTest::newRow("no top") << mutated([](plist_t a, plist_t) { plist_dict_remove_item(a, "$top"); });
        QTest::newRow("another archiver")
            << mutated([](plist_t a, plist_t) { plist_dict_set_item(a, "$archiver", plist_new_string("Other")); });
    }
    void damagedFilesReadAsNoSession()
    {
        QFETCH(QByteArray, bytes);
        writeRaw(bytes);
        // Both account() and the token getter must report nothing.
        QVERIFY(!VLMUserManager::account());
        QVERIFY(VLMUserManager::defaultUserManager()->token().isNull());
        // A damaged file is simply replaced by the next save.
        QVERIFY(VLMUserManager::saveUser(fullUser()));
        QVERIFY(VLMUserManager::account());
    }

    // Files that are not an archive of ours, in the archive's place: each reads as
    // no session at once, whatever it would cost the parser or the reader.
    void hostileFilesReadAsNoSessionQuickly_data()
    {
        QTest::addColumn<QString>("kind");
        // kind names how the file is made: nested:N for N nested arrays, flat for one array of
        // 5000 integers, or a special file.
        QTest::newRow("100,000 nested arrays") << "nested:100000";
        QTest::newRow("30,000 nested arrays") << "nested:30000";
        QTest::newRow("nesting deeper than an archive, few objects") << "nested:100";
        QTest::newRow("too many objects, flat") << "flat";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("one byte over the limit") << "oversize";
    }
    void hostileFilesReadAsNoSessionQuickly()
    {
        QFETCH(QString, kind);
        const QString path = VLMUserManager::archivePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray name = QFile::encodeName(path);
        if (kind.startsWith("nested:")) {
            writeRaw(nestedArrays(kind.section(':', 1).toUInt()));
        } else if (kind == "flat") {
            plist_t array = plist_new_array();
            for (int i = 0; i < 5000; ++i)
                plist_array_append_item(array, plist_new_uint(uint64_t(i)));
            char *bytes = nullptr;
            uint32_t length = 0;
            plist_to_bin(array, &bytes, &length);
            writeRaw(QByteArray(bytes, length));
            plist_to_bin_free(bytes);
            plist_free(array);
        } else if (kind == "fifo") {
            // A FIFO with no writer can block a reader that opens it, and the reader must not hang
            // on it.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == "zero") {
            // /dev/zero never ends, so a reader that reads until end of file would never return.
            QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            QByteArray good = VLMUser::archivedData(fullUser());
            // Padding a real archive to exactly kMaxArchiveSize + 1 bytes checks the size limit at
            // its edge.
            writeRaw(good + QByteArray(VLMUserManager::kMaxArchiveSize + 1 - good.size(), '\0'));
        }

        QElapsedTimer timer;
        timer.start();
        QVERIFY(!VLMUserManager::account());
        QVERIFY(VLMUserManager::defaultUserManager()->token().isNull());
        // Each kind must be refused within 200 ms, measured over both reads.
        QVERIFY2(timer.elapsed() < 200, qPrintable(QString::number(timer.elapsed())));

        // init removes only a file, so a folder has to go here. Every kind is removed so the next
        // row starts clean.
        if (kind == "folder")
            QVERIFY(QDir(path).removeRecursively());
        else
            QVERIFY(QFile::remove(path));
    }

    // The parser is never handed what the limits refuse, yet every real archive passes.
    void limitsKeepRealArchives()
    {
        QVERIFY(KeyedUnarchiver::isWithinLimits(VLMUser::archivedData(fullUser())));
        QVERIFY(KeyedUnarchiver::isWithinLimits(VLMUser::archivedData(std::nullopt)));
        // Exactly kMaxDepth levels pass, and one more is refused.
        QVERIFY(KeyedUnarchiver::isWithinLimits(nestedArrays(KeyedUnarchiver::kMaxDepth)));
        QVERIFY(!KeyedUnarchiver::isWithinLimits(nestedArrays(KeyedUnarchiver::kMaxDepth + 1)));
        // A container that holds itself.
        QByteArray loop = nestedArrays(1);
        // Byte 8 is the single object. Making it an array of one and inserting a zero reference
        // makes it contain object 0, itself, and the trailer's table offset goes from 9 to 13.
        loop[8] = char(0xA1);
        loop.insert(9, QByteArray("\0\0\0\0", 4));
        loop[loop.size() - 1] = char(13); // the offset table moved by the four bytes
        QVERIFY(!KeyedUnarchiver::isWithinLimits(loop));
    }

    // A record the reader would refuse is never written: the previous session stays.
    void oversizeRecordIsNotWritten()
    {
        QVERIFY(VLMUserManager::saveUser(fullUser()));
        const QByteArray before = [] {
            QFile file(VLMUserManager::archivePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        VLMUser huge = fullUser();
        huge.userId = qint64(9);
        // Two million characters make the archive too large for the reader, so saveUser refuses it
        // before writing anything.
        huge.nickName = QString(2 * 1024 * 1024, QLatin1Char('x'));
        QVERIFY(!VLMUserManager::saveUser(huge));

        QFile file(VLMUserManager::archivePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is byte for byte what the first save wrote, and the getters still read that
        // user.
        QCOMPARE(file.readAll(), before);
        QCOMPARE(VLMUserManager::defaultUserManager()->requestUserId(), 4294967301LL);
        QCOMPARE(VLMUserManager::defaultUserManager()->nickName(), QStringLiteral("小明"));
    }

    // An id that is not an exact integer is never written either.
    void inexactIdIsNotWritten()
    {
        QVERIFY(VLMUserManager::saveUser(fullUser()));
        VLMUser rounded = fullUser();
        // A QVariant holding 1.5 cannot be stored as an integer id, so the save fails.
        rounded.userId = 1.5;
        QVERIFY(!VLMUserManager::saveUser(rounded));
        QCOMPARE(VLMUserManager::defaultUserManager()->requestUserId(), 4294967301LL);
        // And an archive that holds one (written by another build) is no session.
        writeRaw(mutated([](plist_t a, plist_t root) {
            plist_array_append_item(plist_dict_get_item(a, "$objects"), plist_new_real(1.5));
            plist_dict_set_item(root, "userId", plist_new_uid(objectCount(a) - 1));
        }));
        QVERIFY(!VLMUserManager::account());
        // requestUserId reads 0 when there is no session.
        QCOMPARE(VLMUserManager::defaultUserManager()->requestUserId(), 0);
    }

    // A kept record is used only while the file is exactly the one it came from.
    void readsFollowTheFileAsItIsNow()
    {
        // Sets the granularity to 20 ms. The 40 ms waits below let the file age past it, so the
        // decoded record is kept instead of being read again.
        VLMUserManager::setTimeGranularityNs(20'000'000);
        auto *manager = VLMUserManager::defaultUserManager();
        VLMUser first = fullUser();
        first.nickName = "甲";
        VLMUser second = fullUser();
        second.nickName = "乙";
        second.userId = qint64(4294967302LL);
        const QByteArray secondBytes = VLMUser::archivedData(second);
        // The size must match, so the in-place rewrite leaves the size unchanged and only the
        // change time differs.
        QCOMPARE(secondBytes.size(), VLMUser::archivedData(first).size());

        QVERIFY(VLMUserManager::saveUser(first));
        QTest::qSleep(40);
        QCOMPARE(manager->nickName(), QStringLiteral("甲")); // decoded and kept

        // Rewritten in place (same file, same size) and its modification time put
        // back: only the change time tells.
        const QByteArray name = QFile::encodeName(VLMUserManager::archivePath());
        struct stat before
        {
        };
        QCOMPARE(::stat(name.constData(), &before), 0);
        {
            QFile file(VLMUserManager::archivePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(secondBytes), secondBytes.size());
        }
        // Puts back the access and modification times from before the rewrite; the change time
        // still moves.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        QTest::qSleep(40);
        QCOMPARE(manager->nickName(), QStringLiteral("乙"));
        QCOMPARE(manager->requestUserId(), 4294967302LL);

        // Read at once after a change, as often as asked.
        writeRaw(VLMUser::archivedData(first));
        // Right after a write, inside the granularity window, each read still follows the file,
        // and a removed file gives null.
        QCOMPARE(manager->nickName(), QStringLiteral("甲"));
        writeRaw(secondBytes);
        QCOMPARE(manager->nickName(), QStringLiteral("乙"));
        QVERIFY(QFile::remove(VLMUserManager::archivePath()));
        QVERIFY(manager->nickName().isNull());
        // Restores the default granularity, which is shared with later tests.
        VLMUserManager::setTimeGranularityNs(VLMUserManager::kDefaultTimeGranularityNs);
    }

    void folderAndFileAreTheOwnersWhateverTheUmask()
    {
        const QString folder = QFileInfo(VLMUserManager::archivePath()).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        // With umask 0 no permission bits are masked, so the modes checked below come from the
        // manager itself.
        const mode_t previous = ::umask(0);
        const bool saved = VLMUserManager::saveUser(fullUser());
        ::umask(previous);
        QVERIFY(saved);
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The folder must be 0700 and the file 0600, whatever the umask.
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(VLMUserManager::archivePath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void everySingleByteChangeReadsSafely()
    {
        const QByteArray good = VLMUser::archivedData(fullUser());
        for (qsizetype i = 0; i < good.size(); ++i) {
            // Each byte is tried as 0x00, as 0xFF and with its lowest bit flipped: three files per
            // byte.
            for (const char value : {char(0x00), char(0xFF), char(good.at(i) ^ 0x01)}) {
                QByteArray bytes = good;
                bytes[i] = value;
                writeRaw(bytes);
                const auto user = VLMUserManager::account(); // must not crash
                // A changed byte may still decode, but then the record must carry a valid id.
                if (user)
                    QVERIFY(user->userId.isValid());
            }
        }
    }

    void missingTextKeyReadsAsEmpty()
    {
        // A missing text key is tolerated: that field reads as null and the rest survive.
        writeRaw(mutated([](plist_t, plist_t root) { plist_dict_remove_item(root, "email"); }));
        const auto user = VLMUserManager::account();
        QVERIFY(user);
        QVERIFY(user->email.isNull());
        QCOMPARE(user->code, fullUser().code);
    }

    void fileIsReadableByOwnerOnly()
    {
        writeRaw("old");
        // An existing file that others can read must come out as 0600 after a save over it.
        QVERIFY(QFile::setPermissions(VLMUserManager::archivePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                         | QFileDevice::ReadGroup
                                                                         | QFileDevice::ReadOther));
        QVERIFY(VLMUserManager::saveUser(fullUser()));
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(VLMUserManager::archivePath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        QFile::remove(VLMUserManager::archivePath());
        // Saving no user also writes a file, with the same mode.
        QVERIFY(VLMUserManager::saveUser(std::nullopt));
        QCOMPARE(::stat(QFile::encodeName(VLMUserManager::archivePath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void failedWriteLeavesPreviousContent()
    {
        QVERIFY(VLMUserManager::saveUser(fullUser()));
        const QStringList before = QDir(QFileInfo(VLMUserManager::archivePath()).absolutePath()).entryList(QDir::Files);

        // A file-size limit makes the write itself fail, for root as well.
        struct rlimit saved
        {
        };
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the process. With the signal
        // ignored, the write just fails, and 16 bytes is smaller than any archive.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = saved;
        tiny.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        VLMUser other = fullUser();
        other.code = "13900000001";
        const bool written = VLMUserManager::saveUser(other);
        const bool cleared = VLMUserManager::saveUser(std::nullopt);
        // The limit and the handler are restored before any QVERIFY can return from the test.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!written);
        QVERIFY(!cleared);
        QCOMPARE(VLMUserManager::defaultUserManager()->code(), fullUser().code);
        // The code and the folder listing are unchanged, so the old archive is kept and no partial
        // or temporary file is left behind.
        QCOMPARE(QDir(QFileInfo(VLMUserManager::archivePath()).absolutePath()).entryList(QDir::Files), before);
    }

    void independentReaderSeesKeyedArchiverLayout()
    {
        QVERIFY(VLMUserManager::saveUser(fullUser()));
        const QString path = VLMUserManager::archivePath();

        QJsonObject archive;
        QProcess process;
        // Reads the file with Python's plistlib, turning UIDs into {"CF$UID": n} to match
        // readXmlValue. plistutil's XML is the fallback, and if neither is available the test is
        // skipped.
        process.start("python3", {"-c",
                                  "import plistlib, json, sys\n"
                                  "def conv(o):\n"
                                  "    if isinstance(o, plistlib.UID): return {'CF$UID': o.data}\n"
                                  "    if isinstance(o, dict): return {k: conv(v) for k, v in o.items()}\n"
                                  "    if isinstance(o, list): return [conv(v) for v in o]\n"
                                  "    return o\n"
                                  "with open(sys.argv[1], 'rb') as f: print(json.dumps(conv(plistlib.load(f))))\n",
                                  path});
        if (process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            archive = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        } else {
            QProcess plistutil;
            plistutil.start("plistutil", {"-i", path, "-o", "-"});
            if (!plistutil.waitForFinished(10000) || plistutil.exitCode() != 0)
                QSKIP("neither python3 with plistlib nor plistutil is available");
            QXmlStreamReader xml(plistutil.readAllStandardOutput());
            QVERIFY(xml.readNextStartElement()); // <plist>
            QVERIFY(xml.readNextStartElement());
            archive = readXmlValue(xml).toObject();
        }
        QVERIFY(!archive.isEmpty());

        // Gives a UID's number, or -1 for anything not shaped exactly like a UID.
        const auto uidOf = [](const QJsonValue &v) {
            return v.toObject().keys() == QStringList{"CF$UID"} ? v.toObject().value("CF$UID").toInt(-1) : -1;
        };
        QCOMPARE(archive.value("$archiver").toString(), QStringLiteral("NSKeyedArchiver"));
        // The header expected of NSKeyedArchiver: version 100000, root at object 1 and $null at
        // object 0.
        QCOMPARE(archive.value("$version").toInteger(), 100000);
        QCOMPARE(uidOf(archive.value("$top").toObject().value("root")), 1);
        const QJsonArray objects = archive.value("$objects").toArray();
        QCOMPARE(objects.at(0).toString(), QStringLiteral("$null"));
        const QJsonObject root = objects.at(1).toObject();
        const QJsonObject classInfo = objects.at(uidOf(root.value("$class"))).toObject();
        QCOMPARE(classInfo.value("$classname").toString(), QStringLiteral("VLMUser"));
        QCOMPARE(classInfo.value("$classes").toArray(), (QJsonArray{"VLMUser", "NSObject"}));

        QCOMPARE(root.size(), 28); // 27 fields and $class
        const VLMUser user = fullUser();
        const QMetaObject &meta = VLMUser::staticMetaObject;
        for (int i = 0; i < meta.propertyCount(); ++i) {
            const QMetaProperty p = meta.property(i);
            const QString key = QString::fromLatin1(p.name());
            QVERIFY2(root.contains(key), qPrintable(key));
            const QJsonValue stored = root.value(key);
            const QVariant value = p.readOnGadget(&user);
            // Password digests are written as UID 0, the $null object.
            if (key == "pwd" || key == "payPwd") {
                QCOMPARE(uidOf(stored), 0);
            } else if (p.typeId() == QMetaType::LongLong) {
                QVERIFY2(stored.isDouble(), qPrintable(key));
                QCOMPARE(stored.toInteger(), value.toLongLong());
            } else if (p.typeId() == QMetaType::Bool) {
                QVERIFY2(stored.isBool(), qPrintable(key));
                QCOMPARE(stored.toBool(), value.toBool());
            } else {
                // Every other property is a UID to an object after the record, and that object
                // holds the text or the number.
                const int uid = uidOf(stored);
                QVERIFY2(uid > 1 && uid < objects.size(), qPrintable(key));
                if (p.typeId() == QMetaType::QString)
                    QCOMPARE(objects.at(uid).toString(), value.toString());
                else
                    QCOMPARE(objects.at(uid).toInteger(), value.toLongLong());
            }
        }
    }

    void saveUserWithUserIdWritesDefaults()
    {
        // Writes the id into the standard user defaults.
        VLMUserManager::saveUserWithUserId(qint64(31));
        QCOMPARE(UserDefaults::standard()->integerForKey(QStringLiteral("userId")), 31);
        // Written to storage, where a new start reads it.
        UserDefaults stored(UserDefaults::standardFilePath());
        QCOMPARE(stored.integerForKey(QStringLiteral("userId")), 31);
    }
};

QTEST_GUILESS_MAIN(TestVLMUserManager)
#include "tst_vlmusermanager.moc"
