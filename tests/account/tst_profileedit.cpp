// The profile edit against the local service, driven as a member would: the
// avatar picked from a file, uploaded and shown at once and after a restart,
// the picker's cancel and the missing camera, and the nickname with its
// checks in order.

#include "AlertController.h"
#include "ImageLoader.h"
#include "ImageView.h"
#include "MemberSession.h"
#include "PhoneWindow.h"
#include "PhotoPicker.h"
#include "ProgressHUD.h"
#include "QXConfig.h"
#include "QXNavigationController.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "VLMAEditBaseInfoCell.h"
#include "VLMAEditUserInfoViewController.h"
#include "VLMANormalCell.h"
#include "ProfileChecks.h"
#include "VLMUserManager.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kNick = QStringLiteral("华仔");

// Returns a newly built image on each call, so tests that compare against it compare with an equal
// picture, not a shared instance.
QImage fixturePicture()
{
    // Wider than high, with a mark on the left that the centre crop drops.
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    // The band covers columns 0 to 99 over all 500 rows. If the centre crop takes the middle 500
    // by 500 square, it spans x 150 to 649, and none of the band survives.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(x, y, qRgb(250, 20, 20));
    return image;
}
} // namespace

// Runs the profile edit screen for the second demo member. The base suite supplies m_phone and
// m_service, which these tests use to reach the window and the local service.
class TestProfileEdit : public ScreenSuite
{
    Q_OBJECT

    QTemporaryDir m_files;

    // Each call puts a new screen as the window's root, replacing the previous one, which is how
    // avatarFromAFile mimics a restart. Processing events lets the table lay out its rows before a
    // caller reads cells.
    VLMAEditUserInfoViewController *showEdit()
    {
        auto *screen = new VLMAEditUserInfoViewController;
        m_phone.window()->setRootViewController(new QXNavigationController(screen));
        QCoreApplication::processEvents();
        return screen;
    }

    static TableViewCell *cell(VLMAEditUserInfoViewController *screen, int row)
    {
        // All rows are in section 0. The helpers assume row 0 is the avatar, row 1 the real name
        // and row 2 the nickname.
        return screen->tableView()->cellForRow({0, row});
    }
    static ImageView *avatar(VLMAEditUserInfoViewController *screen)
    {
        auto *c = qobject_cast<VLMAEditBaseInfoCell *>(cell(screen, 0));
        // Yields null rather than failing when row 0 is another cell type, leaving the check to
        // the caller.
        return c ? c->headImageView() : nullptr;
    }
    static QString nickShown(VLMAEditUserInfoViewController *screen)
    {
        auto *c = qobject_cast<VLMANormalCell *>(cell(screen, 2));
        // A placeholder text instead of null lets a QCOMPARE against a nickname fail with a
        // readable value when row 2 is another cell type.
        return c ? c->descLabel()->text() : QStringLiteral("(no cell)");
    }

    // Taps the avatar row, requires the sheet to offer exactly album, camera and cancel in that
    // order, then fires the named action.
    static void chooseInSheet(VLMAEditUserInfoViewController *screen, const QString &choice)
    {
        screen->tableView()->tapRow({0, 0});
        AlertController *sheet = AlertController::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->actionTitles(), QStringList({"相册", "相机", "取消"}));
        QVERIFY(sheet->triggerAction(choice));
    }

    // Opens the nickname alert, types and confirms.
    static void typeNickName(VLMAEditUserInfoViewController *screen, const QString &typed)
    {
        screen->tableView()->tapRow({0, 2});
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("修改昵称"));
        // The first text field receives the whole text in one call; the confirm action then runs
        // the nickname checks.
        alert->textFields().value(0)->setText(typed);
        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
    }

    // Saves the nickname into the local user record, so the next screen shows it, and the
    // unchanged rows compare against it whatever an earlier test stored.
    static void storeNickLocally(const QString &nick)
    {
        auto user = VLMUserManager::defaultUserManager()->user();
        QVERIFY(user);
        user->nickName = nick;
        QVERIFY(VLMUserManager::saveUser(user));
    }

public:
    // The second member is the one whose profile the tests edit.
    TestProfileEdit()
        : ScreenSuite({.member = DemoMember::second})
    {
    }

private slots:
    void initTestCase() { QVERIFY(setUpSuite()); }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }

    void cleanup()
    {
        tearDownTest();
        // Drops any image scripted with setNextPickedImage, so a later test that picks through the
        // real dialog gets the file it selects.
        PhotoPicker::clearNextPickedImage();
    }

    void showsTheStoredMember()
    {
        VLMAEditUserInfoViewController *screen = showEdit();
        QCOMPARE(screen->title(), QStringLiteral("编辑个人资料"));
        auto *name = qobject_cast<VLMANormalCell *>(cell(screen, 1));
        QVERIFY(name);
        QCOMPARE(name->titleLabel()->text(), QStringLiteral("真实姓名"));
        QCOMPARE(name->descLabel()->text(), QStringLiteral("李华"));
        // The real name row shows no disclosure mark, unlike the nickname row checked in the next
        // test.
        QVERIFY(!name->isDisclosureVisible());
        QCOMPARE(nickShown(screen), kNick);
        // The demo member's avatar, as the service serves it.
        QVERIFY(avatar(screen)->imageURL().toString().contains(QStringLiteral("upload/")));
        QVERIFY(!avatar(screen)->image().isNull());
    }

    // The real name ends 15 points from the edge; the nickname stands 10
    // points clear of the disclosure mark, which ends 15 from the edge.
    void valuesStandClearOfTheEdgeAndTheMark()
    {
        VLMAEditUserInfoViewController *screen = showEdit();
        auto *name = qobject_cast<VLMANormalCell *>(cell(screen, 1));
        auto *nick = qobject_cast<VLMANormalCell *>(cell(screen, 2));
        QVERIFY(name && nick);
        // geometry().right() is inclusive (x + width − 1); subtracting the right contents margin
        // gives the last column the text may reach.
        const auto textEnd = [](const QLabel *label) {
            return label->geometry().right() - label->contentsMargins().right();
        };
        // width − 1 is the cell's last column. For example, a 375-wide cell with text ending at x
        // 359 gives 374 − 359 = 15.
        QCOMPARE(name->width() - 1 - textEnd(name->descLabel()), 15);
        auto *mark = nick->findChild<QLabel *>(QStringLiteral("disclosure"));
        QVERIFY(mark && mark->isVisible());
        QCOMPARE(nick->width() - 1 - mark->geometry().right(), 15);
        // The gap runs from the end of the nickname text to the start of the mark's content, after
        // its left margin.
        QVERIFY(mark->geometry().left() + mark->contentsMargins().left() - textEnd(nick->descLabel()) >= 10);
    }

    // A picture from a file goes up as a 250 by 250 JPEG; the row shows it at
    // once, the member's record names the service's file, and after a
    // restart (nothing cached) the row loads it from the service.
    void avatarFromAFile()
    {
        const QString path = m_files.filePath(QStringLiteral("me.png"));
        QVERIFY(fixturePicture().save(path));
        // The path before the upload, so the test can prove that the record changed.
        const QString before = VLMUserManager::defaultUserManager()->headImg();
        VLMAEditUserInfoViewController *screen = showEdit();
        chooseInSheet(screen, QStringLiteral("相册"));
        QFileDialog *dialog = PhotoPicker::currentDialog();
        QVERIFY(dialog);
        dialog->selectFile(path);
        // Invoking accept through the meta-object confirms the dialog as the member's OK would.
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));

        // The upload is asynchronous, so the test polls for up to 5000 ms for the success overlay.
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("头像上传成功"), 5000);
        QVERIFY(ScreenDriver::spinnerShown());
        const QString headImg = VLMUserManager::defaultUserManager()->headImg();
        QVERIFY(headImg != before);
        QVERIFY(headImg.startsWith(QStringLiteral("upload/head/")));
        // The row shows the picked 800 by 500 picture at once, not the 250 square that the service
        // received.
        QCOMPARE(avatar(screen)->image().size(), fixturePicture().size()); // the picked picture itself

        // What the service keeps: the prepared square, centre-cropped.
        QFile stored(QDir(m_service.uploadsDir()).filePath(headImg.mid(QStringLiteral("upload/").size())));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The file name is the record's path without its "upload/" prefix, under the service's
        // uploads directory. For example, "upload/head/a.jpg" gives "head/a.jpg".
        const QImage kept = QImage::fromData(stored.readAll());
        QCOMPARE(kept.size(), QSize(250, 250));
        // Column 2 of the uncropped picture would be red, with green 20. A green above 120 means
        // the fill (green 160) is there instead.
        QVERIFY(qGreen(kept.pixel(2, 125)) > 120); // the red edge was cropped away

        // A restart: no image kept in memory or on disk.
        ImageLoader::shared()->clearMemory();
        // Clearing both caches forces the next screen to fetch the avatar from the service.
        ImageLoader::shared()->clearDisk();
        screen = showEdit();
        // The URL is the server root followed by the stored path, e.g. root + "upload/head/…".
        QCOMPARE(avatar(screen)->imageURL(), QUrl(QXConfig::serverRoot() + headImg));
        // Only the service's copy is 250 by 250, so this size proves that the image came over the
        // network.
        QTRY_COMPARE_WITH_TIMEOUT(avatar(screen)->image().size(), QSize(250, 250), 5000);
    }

    // No camera here: the alert says so first, and the album opens once the
    // member has read it.
    void cameraFallsBackToTheAlbum()
    {
        VLMAEditUserInfoViewController *screen = showEdit();
        chooseInSheet(screen, QStringLiteral("相机"));
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提醒"));
        QCOMPARE(alert->message(), QStringLiteral("您的设备不支持相机"));
        // The picker must not open before the alert is dismissed.
        QVERIFY(!PhotoPicker::currentDialog());
        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
        QFileDialog *dialog = PhotoPicker::currentDialog();
        QVERIFY(dialog);
        const QString path = m_files.filePath(QStringLiteral("camera.png"));
        QVERIFY(fixturePicture().save(path));
        dialog->selectFile(path);
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("头像上传成功"), 5000);
    }

    // Cancelling the picker, a refusal, a transport failure and offline:
    // the record and the row stay as they were.
    void avatarNotTaken()
    {
        const QString before = VLMUserManager::defaultUserManager()->headImg();
        VLMAEditUserInfoViewController *screen = showEdit();
        // cacheKey identifies the image data, so an equal key at the end shows that the row still
        // holds the very same image.
        const qint64 shown = avatar(screen)->image().cacheKey();

        // A null image stands for cancelling the picker. Nothing is uploaded, so no spinner
        // appears.
        PhotoPicker::setNextPickedImage(QImage());
        chooseInSheet(screen, QStringLiteral("相册"));
        // A short pause gives any upload a chance to start before the spinner is checked.
        QTest::qWait(50);
        QVERIFY(!ScreenDriver::spinnerShown());

        // The service answers with HTTP 200 but a status of 0, and the screen shows the reply's
        // msg as the overlay.
        QVERIFY(m_service.scriptReply(QStringLiteral("artical/updateUserImg"),
                                      {{"status", 0}, {"msg", QStringLiteral("图片太大")}}, 200, 1));
        PhotoPicker::setNextPickedImage(fixturePicture());
        chooseInSheet(screen, QStringLiteral("相册"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("图片太大"), 5000);

        // A raw HTML 502 body is a transport failure, and it gets a generic overlay.
        QVERIFY(m_service.scriptRawReply(QStringLiteral("artical/updateUserImg"), 502, "bad gateway", "text/html", 1));
        PhotoPicker::setNextPickedImage(fixturePicture());
        chooseInSheet(screen, QStringLiteral("相册"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦"), 5000);

        QVERIFY(m_phone.goOffline());
        // The offline overlay differs from the transport one by its last character, so the history
        // is reset and the two paths can be told apart.
        ProgressHUD::resetHistory();
        PhotoPicker::setNextPickedImage(fixturePicture());
        chooseInSheet(screen, QStringLiteral("相册"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("网络不给力啊"), 5000);
        // No spinner appears offline, because nothing is sent.
        QVERIFY(!ScreenDriver::spinnerShown());

        QCOMPARE(VLMUserManager::defaultUserManager()->headImg(), before);
        QCOMPARE(avatar(screen)->image().cacheKey(), shown);
    }

    void nickName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QString>("stored"); // empty: nothing sent
        // Eight copies of U+4E2D, which lies inside the range that chineseTest_data treats as
        // Chinese.
        const QString c8(8, QChar(0x4E2D));
        // Spaces and tabs trim to empty, so the row hits the empty check.
        QTest::newRow("spaces only") << " \t "
                                     << "请输入昵称"
                                     << "";
        QTest::newRow("unchanged") << kNick << "请输入不同的昵称"
                                   << "";
        // The text is trimmed before it is compared with the stored nickname, so this row counts
        // as unchanged.
        QTest::newRow("unchanged with spaces") << "  " + kNick + "\t"
                                               << "请输入不同的昵称"
                                               << "";
        QTest::newRow("emoji") << QStringLiteral("华仔👍") << "暂不支持表情"
                               << "";
        QTest::newRow("9 Chinese") << c8 + QChar(0x6587) << "昵称只能是8位汉字或16位字母"
                                   << "";
        QTest::newRow("17 letters") << QString(17, 'a') << "昵称只能是8位汉字或16位字母"
                                    << "";
        QTest::newRow("8 Chinese") << c8 << "修改成功" << c8;
        QTest::newRow("16 letters") << QString(16, 'a') << "修改成功" << QString(16, 'a');
        // Two Chinese and eight letters make 10 units. The text is not all Chinese, and it is
        // accepted under the 16 limit.
        QTest::newRow("10 mixed") << QStringLiteral("华仔abcdefgh") << "修改成功" << QStringLiteral("华仔abcdefgh");
        // Surrounding spaces are dropped before sending, so the service stores the trimmed text.
        QTest::newRow("trimmed") << "  阿华 "
                                 << "修改成功"
                                 << "阿华";
    }
    void nickName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, overlay);
        QFETCH(QString, stored);
        // Resets the nickname first, so the unchanged rows and the final login compare against a
        // known value.
        storeNickLocally(kNick);
        VLMAEditUserInfoViewController *screen = showEdit();
        // Clears earlier overlays, so lastStatus reflects only this row.
        ProgressHUD::resetHistory();
        typeNickName(screen, typed);
        // Rejected rows are checked without polling. Their overlay is already up when confirm
        // returns, and no request is made.
        if (stored.isEmpty()) {
            QCOMPARE(ProgressHUD::lastStatus(), overlay);
            QVERIFY(!ScreenDriver::spinnerShown());
            QCOMPARE(VLMUserManager::defaultUserManager()->nickName(), kNick);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), overlay, 5000);
        QCOMPARE(screen->nickName(), stored);
        QCOMPARE(VLMUserManager::defaultUserManager()->nickName(), stored);
        QCOMPARE(nickShown(screen), stored);
        // The service keeps it: a new login brings it back.
        const auto again = MemberSession::logIn(DemoMember::second);
        QVERIFY(again);
        QCOMPARE(again->nickName, stored);
    }

    // The Chinese test of the nickname rule, unit by unit, at the range's edges.
    void chineseTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("chinese");
        // Empty counts as Chinese: no unit fails the range check.
        QTest::newRow("empty") << "" << true;
        // Both ends of U+4E00 to U+9FA5 are inside the range.
        QTest::newRow("first and last of the range") << QStringLiteral("\u4E00\u9FA5") << true;
        QTest::newRow("just below") << QStringLiteral("\u4DFF") << false;
        QTest::newRow("just above") << QStringLiteral("\u9FA6") << false;
        QTest::newRow("one letter among Chinese") << QStringLiteral("华a仔") << false;
        // The full-width comma falls outside the range, even though it is a wide character.
        QTest::newRow("full-width punctuation") << QStringLiteral("华，") << false;
    }
    void chineseTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, chinese);
        QCOMPARE(VLMAEditUserInfoViewController::checkChineseStringValue(text), chinese);
    }

    // The live nickname limit, on a field connected to it as the member types:
    // a unit too many sets the field back to the last accepted text.
    void liveNickNameLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const QString c8(8, QChar(0x4E2D));
        QTest::newRow("16 letters") << QString(16, 'a') << QString(16, 'a');
        QTest::newRow("a 17th letter") << QString(17, 'a') << QString(16, 'a');
        QTest::newRow("8 Chinese") << c8 << c8;
        QTest::newRow("a 9th Chinese") << c8 + QChar(0x6587) << c8;
        QTest::newRow("a letter after 8 Chinese") << c8 + "a" << c8;
        QTest::newRow("a Chinese after 8 letters") << QString(8, 'a') + QChar(0x4E2D) << QString(8, 'a');
        // The live limit does not trim, so the field keeps the spaces.
        QTest::newRow("trimmed") << "  阿华 "
                                 << "  阿华 ";
    }
    void liveNickNameLimit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        VLMAEditUserInfoViewController *screen = showEdit();
        // A plain field parented to the screen stands in for the alert's field. The screen's
        // handler runs on textEdited, which typing emits and setText does not.
        QLineEdit field(screen);
        field.show();
        connect(&field, &QLineEdit::textEdited, screen, [screen, &field] { screen->textFieldEditingChanged(&field); });
        // Text is typed unit by unit, so the limit runs after each one. For example, with 17 'a'
        // the 17th edit is refused and the field returns to 16.
        ScreenDriver::type(&field, typed);
        QCOMPARE(field.text(), shown);
        // The screen keeps the trimmed form of whatever the field shows.
        QCOMPARE(screen->nickName(), ProfileChecks::trimmed(shown));
    }

    // A refusal shows "msg" and changes nothing; offline sends nothing.
    void nickNameNotTaken()
    {
        storeNickLocally(kNick);
        VLMAEditUserInfoViewController *screen = showEdit();
        // Scripts a refusal from the service with its own msg.
        QVERIFY(m_service.scriptReply(QStringLiteral("user/UpdateUserNickName"),
                                      {{"status", 0}, {"msg", QStringLiteral("昵称已被占用")}}, 200, 1));
        typeNickName(screen, QStringLiteral("小华"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("昵称已被占用"), 5000);
        // After the refusal the row still shows the stored nickname.
        QCOMPARE(nickShown(screen), kNick);

        QVERIFY(m_phone.goOffline());
        ProgressHUD::resetHistory();
        typeNickName(screen, QStringLiteral("小华"));
        // The offline overlay is read at once, without polling, because no request is sent.
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力啊"));
        QVERIFY(!ScreenDriver::spinnerShown());
        QCOMPARE(VLMUserManager::defaultUserManager()->nickName(), kNick);
    }
};

// Creates the application and runs the private slots in order, with init and cleanup around each
// test.
QTEST_MAIN(TestProfileEdit)
#include "tst_profileedit.moc"
