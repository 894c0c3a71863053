// The member's profile changes in-process: the one update path for the
// nickname, the Alipay nickname and the bank phone with the limits it keeps,
// and the avatar upload stored under a name of the service's own.

#include "DemoMember.h"
#include "InProcessService.h"
#include "UploadStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QSqlQuery>
#include <QtTest>

namespace {
using Fields = InProcessService::Fields;

// Missing or non-numeric "status" reads as -99, so a reply without a status still fails the `== 1`
// checks and passes the `!= 1` checks.
int profileStatus(const ServiceReply &reply)
{
    return reply.json().value("status").toInt(-99);
}

QByteArray jpeg(const QColor &colour)
{
    QImage image(250, 250, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

class ProfileService : public InProcessService
{
public:
    ProfileService()
        : InProcessService(QDateTime(QDate(2026, 6, 15), QTime(10, 0)))
    {
    }

    qint64 member(const QString &code) { return scalar("SELECT id FROM users WHERE code = ?", {code}); }
    QString text(qint64 id, const QString &name)
    {
        QSqlDatabase db = app->database().connection();
        QSqlQuery q(db);
        // A column name can't be a bound value, so it goes into the query text and only the id is
        // bound; callers pass the field names used in these tests. A missing row gives a null
        // QString.
        q.prepare(QStringLiteral("SELECT %1 FROM users WHERE id = ?").arg(name));
        q.addBindValue(id);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    ServiceReply upload(qint64 as, qint64 userId, const QByteArray &image, const QString &part = "image")
    {
        ServiceRequest request =
            signedPost("artical/updateUserImg", {{"userId", QString::number(userId)}}, true, tokenFor(as));
        // A null image sends no file part at all. Any other bytes go under the part name `part`,
        // so callers can test a wrong part name.
        if (!image.isNull())
            request.files.append({part, "261214093000.png", "image/png", image});
        return app->handle(request);
    }

    QString fileOf(const QString &path) const
    {
        // Drops the URL prefix and the one separator after it, then resolves the rest under the
        // upload root. For example, if the prefix were "upload", then "upload/head/a.jpg" would
        // give "head/a.jpg".
        return QDir(app->uploads().rootDir()).filePath(path.mid(UploadStore::urlPrefix().size() + 1));
    }
};
} // namespace

class TestProfileRequests : public QObject
{
    Q_OBJECT

private slots:
    void fieldChange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The refusal column holds the exact message expected in the reply's "msg".
        QTest::addColumn<QString>("refusal"); // empty: accepted
        // Eight copies of one Chinese character, the nickname limit. Adding a ninth character
        // crosses the limit, as does a 17th letter against 16.
        const QString chinese8 = QString(8, QChar(0x4E2D));
        QTest::newRow("nickname 8 Chinese") << "nickName" << chinese8 << "";
        QTest::newRow("nickname 9 Chinese") << "nickName" << chinese8 + QChar(0x6587) << "昵称只能是8位汉字或16位字母";
        QTest::newRow("nickname 16 letters") << "nickName" << QString(16, 'a') << "";
        QTest::newRow("nickname 17 letters") << "nickName" << QString(17, 'a') << "昵称只能是8位汉字或16位字母";
        QTest::newRow("nickname with emoji") << "nickName" << QStringLiteral("小明😀") << "暂不支持表情";
        QTest::newRow("nickname blank") << "nickName"
                                        << "   "
                                        << "请输入昵称";
        QTest::newRow("alipay 50 Chinese") << "alipayName" << QString(50, QChar(0x4E2D)) << "";
        QTest::newRow("alipay 51 Chinese")
            << "alipayName" << QString(51, QChar(0x4E2D)) << "支付宝昵称只能是50位汉字或100位字母";
        // Sixty characters, half of them digits, are accepted even though this is more than 50.
        QTest::newRow("alipay 60 mixed") << "alipayName" << QString(30, QChar(0x4E2D)) + QString(30, '1') << "";
        QTest::newRow("bank phone") << "bankCode"
                                    << "13912345678"
                                    << "";
        QTest::newRow("bank phone 10 digits") << "bankCode"
                                              << "1391234567"
                                              << "请输入11位有效的手机号";
        QTest::newRow("bank phone letters") << "bankCode"
                                            << "1391234567a"
                                            << "请输入11位有效的手机号";
        // Beyond what the service reads at all: still words naming the field.
        QTest::newRow("nickname of 65") << "nickName" << QString(65, 'n') << "昵称最多64位";
    }
    void fieldChange()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        ProfileService service;
        const qint64 id = service.member(DemoMember::second);
        // Read before the request so a refused change can be shown to leave the column as it was.
        const QString before = service.text(id, field);
        const ServiceReply reply =
            service.post("user/UpdateUserNickName", {{"userId", QString::number(id)}, {field, value}});
        if (refusal.isEmpty()) {
            QCOMPARE(profileStatus(reply), 1);
            QCOMPARE(reply.json().value("result").toObject().value(field).toString(), value);
            QCOMPARE(service.text(id, field), value);
        } else {
            // A refusal is still HTTP 200; only status 0 and the message tell it apart from
            // success.
            QCOMPARE(reply.httpStatus, 200);
            QCOMPARE(profileStatus(reply), 0);
            QCOMPARE(reply.json().value("msg").toString(), refusal);
            QCOMPARE(service.text(id, field), before);
        }
    }

    // One field at a time, for the member the token belongs to only.
    void fieldChangeRefusesOddRequests()
    {
        ProfileService service;
        const qint64 li = service.member(DemoMember::second);
        const qint64 zhang = service.member(DemoMember::active);
        const QString id = QString::number(li);
        // These three requests fail before any validation: no field, two fields, or a field
        // outside the three allowed, and each gives HTTP 400.
        QCOMPARE(service.post("user/UpdateUserNickName", {{"userId", id}}).httpStatus, 400);
        QCOMPARE(
            service.post("user/UpdateUserNickName", {{"userId", id}, {"nickName", "甲"}, {"bankCode", "13912345678"}})
                .httpStatus,
            400);
        // The column never comes from the request.
        QCOMPARE(service.post("user/UpdateUserNickName", {{"userId", id}, {"password", "x"}}).httpStatus, 400);
        // The active member's token is used with the second member's id. The status check only
        // requires that the request is not a success.
        const ServiceReply foreign =
            service.postAs(zhang, "user/UpdateUserNickName", {{"userId", id}, {"nickName", "乙"}});
        QVERIFY(profileStatus(foreign) != 1);
        // The stored nickname is still its seeded value, so none of the four requests above wrote
        // anything.
        QCOMPARE(service.text(li, "nickName"), QStringLiteral("华仔"));
    }

    void avatarUpload()
    {
        ProfileService service;
        const qint64 zhang = service.member(DemoMember::active);
        // The demo data gives this member an avatar file on disk, so the test can check that
        // replacing it deletes the old file.
        const QString demoAvatar = service.text(zhang, "headImg");
        QVERIFY(demoAvatar.startsWith("upload/head/"));
        QVERIFY(QFile::exists(service.fileOf(demoAvatar)));

        const QByteArray image = jpeg(Qt::red);
        const ServiceReply reply = service.upload(zhang, zhang, image);
        QCOMPARE(profileStatus(reply), 1);
        const QString path = reply.json().value("result").toString();
        // A name of the service's own, never the client's file name.
        QVERIFY(path.startsWith("upload/head/"));
        QVERIFY(!path.contains("261214093000"));
        QCOMPARE(service.text(zhang, "headImg"), path);
        QFile stored(service.fileOf(path));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), image);
        // The replaced avatar is gone.
        QVERIFY(!QFile::exists(service.fileOf(demoAvatar)));
    }

    void avatarUploadRefused_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("foreign");
        // Text bytes that are not an image in any format.
        QTest::newRow("not an image") << QByteArray("#!/bin/sh\nrm -rf /\n") << "image" << false;
        QTest::newRow("pixels that do not decode") << pngWithBrokenPixels() << "image" << false;
        // Valid image bytes under a part name other than "image".
        QTest::newRow("no image part") << jpeg(Qt::blue) << "file" << false;
        // A foreign row is uploaded with the active member's token for the second member's
        // profile.
        QTest::newRow("another member's avatar") << jpeg(Qt::blue) << "image" << true;
    }
    void avatarUploadRefused()
    {
        QFETCH(QByteArray, image);
        QFETCH(QString, part);
        QFETCH(bool, foreign);
        ProfileService service;
        const qint64 zhang = service.member(DemoMember::active);
        const qint64 li = service.member(DemoMember::second);
        const QString before = service.text(li, "headImg");
        // Directory listing taken before the request, so a refused upload must leave no new file
        // behind and delete none.
        const QStringList filesBefore = QDir(service.app->uploads().rootDir() + "/head").entryList(QDir::Files);
        // `foreign` only chooses whose token signs the request; the target profile is always the
        // second member's.
        const ServiceReply reply = service.upload(foreign ? zhang : li, li, image, part);
        QVERIFY(profileStatus(reply) != 1);
        QCOMPARE(service.text(li, "headImg"), before);
        QCOMPARE(QDir(service.app->uploads().rootDir() + "/head").entryList(QDir::Files), filesBefore);
    }
};

QTEST_GUILESS_MAIN(TestProfileRequests)
#include "tst_profilerequests.moc"
