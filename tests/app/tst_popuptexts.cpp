// The texts of short popups on the screens that show them, letter for
// letter: a branch that no other suite reaches, driven as the member would.

#include "AlertController.h"
#include "KRSTLBillDetailViewController.h"
#include "Pasteboard.h"
#include "PhoneWindow.h"
#include "PhotoPicker.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "VLMAEditUserInfoViewController.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAPayInfoViewModel.h"
#include "VLMAXPayInfoCell.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

// popupText picks a private helper by the row's "road" name. A helper either records an alert's
// title in m_seenAlert or leaves it empty, in which case the HUD status is compared.
class TestPopupTexts : public ScreenSuite
{
    Q_OBJECT

    QTemporaryDir m_files;

    template<typename Screen>
    Screen *showInNavigation(Screen *screen)
    {
        // A placeholder sits under the screen, so the screen is pushed onto a stack instead of
        // being its root.
        auto *nav = new QXNavigationController(new PlaceholderViewController(QStringLiteral("账户")));
        m_phone.window()->setRootViewController(nav);
        nav->pushViewController(screen, false);
        // Processing events lets the pushed screen load and start its requests before the helper
        // returns.
        QCoreApplication::processEvents();
        return screen;
    }

    // The first member's bill detail, opened without a network.
    void billDetailOffline()
    {
        // The phone goes offline first, so the screen's very first load fails.
        QVERIFY(m_phone.goOffline());
        auto *detail = new KRSTLBillDetailViewController;
        // The newest bill of the suite's member, so the screen has a real id to ask for.
        detail->setBillId(m_service.query(QStringLiteral("SELECT MAX(id) FROM bills WHERE user_id = ?"), {m_userId})
                              .toLongLong());
        showInNavigation(detail);
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressHUD::lastStatus().isEmpty(), 5000);
        // Besides the status text, the mask shows the offline image.
        QCOMPARE(detail->maskView()->imageName(), QStringLiteral("offline_0"));
    }

    // The payee's page calls the payer: this machine dials nothing, so it
    // shows the number, which the member may copy.
    void callWithoutTelephone(bool copy)
    {
        // An override of 0 leaves no telephone handler; cleanup sets it back to -1 after every
        // row.
        UrlOpener::setTelephoneHandlerOverride(0);
        auto *page = new VLMAPayInfoViewController;
        // The newest child order in state 1 that this member receives, which gives the payee's
        // view of the payer.
        page->setOrderChildId(m_service
                                  .query(QStringLiteral("SELECT MAX(id) FROM order_children WHERE state = 1 AND "
                                                        "payee_id = ?"),
                                         {m_userId})
                                  .toLongLong());
        page->setType(PaySidePayee);
        showInNavigation(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->maskView() && !page->maskView()->superview(), 5000);
        // Scrolling first makes sure the cell for row 1 exists before cellForRow asks for it.
        page->tableView()->scrollToRow({1, 0});
        QCoreApplication::processEvents();
        auto *cell = qobject_cast<VLMAXPayInfoCell *>(page->tableView()->cellForRow({1, 0}));
        QVERIFY(cell);
        QTest::mouseClick(cell->callButton(), Qt::LeftButton);
        // Confirming the dial action is what brings up the second alert with the number.
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("拨打")));
        AlertController *shown = AlertController::current();
        QVERIFY(shown);
        const QString number = page->viewModel()->payInfo().tcode;
        QCOMPARE(shown->message(), QStringLiteral("请用手机拨打：") + number);
        // The "noTelephone" row ends here with the alert's title; the "numberCopied" row goes on
        // to copy and is judged by the HUD status.
        if (!copy) {
            m_seenAlert = shown->title();
            return;
        }
        QVERIFY(shown->triggerAction(QStringLiteral("复制号码")));
        QCOMPARE(Pasteboard::string(), number);
    }

    // A file that is no picture, picked for the avatar.
    void unreadablePicture()
    {
        const QString path = m_files.filePath(QStringLiteral("not-a-picture.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are no image, though the name ends in .png.
        file.write("these bytes are no picture");
        file.close();
        auto *screen = showInNavigation(new VLMAEditUserInfoViewController);
        // The first row opens the choice of picture source.
        screen->tableView()->tapRow({0, 0});
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("相册")));
        QFileDialog *dialog = PhotoPicker::currentDialog();
        QVERIFY(dialog);
        dialog->selectFile(path);
        // accept is called by name as a slot, just as the dialog's own button would.
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
    }

    // A picked avatar that could not be made into an upload.
    void avatarNotEncoded()
    {
        auto *screen = showInNavigation(new VLMAEditUserInfoViewController);
        // An empty byte array with a null image stands for a picked avatar that could not be
        // encoded.
        screen->updateHeadImgWithImageData(QByteArray(), QImage());
    }

    QString m_seenAlert;

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QVERIFY(setUpSuite());
    }
    void cleanupTestCase() { tearDownSuite(); }
    void init()
    {
        QVERIFY(setUpTest());
        PhotoPicker::clearNextPickedImage();
        m_seenAlert.clear();
    }
    void cleanup()
    {
        // -1 restores the default telephone handling for the next row.
        UrlOpener::setTelephoneHandlerOverride(-1);
        tearDownTest();
    }

    void popupText_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("text");
        QTest::newRow("bill detail offline") << "billDetailOffline" << "网络连接不太顺畅，请查看网络状态";
        QTest::newRow("no telephone") << "noTelephone" << "此设备不能拨打电话";
        QTest::newRow("number copied") << "numberCopied" << "号码已复制";
        QTest::newRow("no picture in the file") << "unreadablePicture" << "无法读取这张图片";
        QTest::newRow("avatar not encoded") << "avatarNotEncoded" << "图片无法读取，请换一张";
    }
    void popupText()
    {
        QFETCH(QString, road);
        QFETCH(QString, text);
        ProgressHUD::resetHistory();
        if (road == QLatin1String("billDetailOffline"))
            billDetailOffline();
        else if (road == QLatin1String("noTelephone") || road == QLatin1String("numberCopied"))
            callWithoutTelephone(road == QLatin1String("numberCopied"));
        else if (road == QLatin1String("unreadablePicture"))
            unreadablePicture();
        else if (road == QLatin1String("avatarNotEncoded"))
            avatarNotEncoded();
        else
            QFAIL(qPrintable("no road " + road));
        // A helper's failed QVERIFY returns only from the helper, so this stops the row before it
        // compares a popup that never came.
        if (QTest::currentTestFailed())
            return;
        if (!m_seenAlert.isEmpty()) {
            QCOMPARE(m_seenAlert, text);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), text, 5000);
            // The popups checked here are all of the Info kind, not success or error.
            QCOMPARE(ProgressHUD::lastKind(), HUDKind::Info);
        }
    }
};

QTEST_MAIN(TestPopupTexts)
#include "tst_popuptexts.moc"
