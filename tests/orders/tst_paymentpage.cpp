// The payment page against the local service, driven as a member would: the
// payer picks a proof from a file and uploads it, the payee looks at it in
// the photo browser and confirms receipt; the rows by side and state; the
// countdown's rules.

#include "AlertController.h"
#include "Clock.h"
#include "ImageView.h"
#include "MemberSession.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PhotoPicker.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "Countdown.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "QXPhotoBrowser.h"
#include "QXPhotoBrowserCell.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "UserDefaults.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAPayInfoViewModel.h"
#include "VLMAXPayInfoCell.h"
#include "VLMAXPayNormalCell.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives the payment page through a phone window against the local service, as ScreenSuite sets
// them up, and checks rows, countdown text, buttons, uploads, alerts and navigation. Each test
// opens a fresh navigation stack with openPage, waits until loaded() reports the loading mask
// gone, then reads cells through row, proofCell and submitButton, which scroll the table first.
// Time comes from Clock, pinned to a whole second in init and moved only by Clock::advance, so
// countdown ticks and the page's delayed actions happen exactly when a test advances it. Demo rows
// are found by SQL through scalar and child, and cleanup removes photo browsers and any queued
// picked image left behind.
class TestPaymentPage : public ScreenSuite
{
    Q_OBJECT

    QTemporaryDir m_files;
    // Guarded pointers: they read as null once the object is deleted, so loaded() and other m_page
    // checks never touch a freed page.
    QPointer<QXNavigationController> m_nav;
    QPointer<VLMAPayInfoViewController> m_page;

    // Runs one statement on the local service with values bound to its placeholders in order and
    // returns the result as a 64-bit integer; the tests use it for single ids and states.
    qint64 scalar(const QString &sql, const QVariantList &values = {})
    {
        return m_service.query(sql, values).toLongLong();
    }
    // Picks the newest child (highest id) in the given state whose payer, or payee when
    // firstMemberPays is false, is member 1. Only the column name is spliced in, and it is one of
    // two fixed names; state stays a bound value. With no such row MAX yields NULL, which is why
    // rowsBySideAndState checks id > 0.
    qint64 child(int state, bool firstMemberPays)
    {
        return scalar(QStringLiteral("SELECT MAX(id) FROM order_children WHERE state = ? AND %1 = 1")
                          .arg(firstMemberPays ? "payer_id" : "payee_id"),
                      {state});
    }

    // Load counts as finished once the page has a mask view and that mask has been taken out of
    // its superview; on a failed load the mask stays up with an offline image, so this stays
    // false.
    bool loaded() const { return m_page && m_page->maskView() && !m_page->maskView()->superview(); }

    // The page pushed over a root, as order detail pushes it.
    VLMAPayInfoViewController *openPage(qint64 childId, PaySide side)
    {
        m_page = new VLMAPayInfoViewController;
        m_page->setOrderChildId(childId);
        m_page->setType(side);
        m_page->setTitle(VLMAPayInfoViewController::titleForSide(side));
        // Each call builds a new stack with a placeholder root under the page, so a back or a
        // self-close that pops the page leaves exactly one controller, which several tests count.
        m_nav = new QXNavigationController(new PlaceholderViewController(QStringLiteral("提供详情")));
        m_phone.window()->setRootViewController(m_nav);
        m_nav->pushViewController(m_page, false);
        // One pass of the event loop lets the push take effect; callers still wait for the load
        // itself with loaded().
        QCoreApplication::processEvents();
        return m_page;
    }

    VLMAXPayNormalCell *row(int r) const
    {
        // Section 0 holds the info rows in the order rowsBySideAndState checks: order number,
        // start time, remaining time, amount, name with code. A cell of another type comes back as
        // null from qobject_cast.
        return qobject_cast<VLMAXPayNormalCell *>(m_page->tableView()->cellForRow({0, r}));
    }
    VLMAXPayInfoCell *proofCell() const
    {
        // Section 1 holds the single proof cell; it is scrolled into view and events processed
        // before the lookup, so the table has laid out a cell at that index.
        m_page->tableView()->scrollToRow({1, 0});
        QCoreApplication::processEvents();
        return qobject_cast<VLMAXPayInfoCell *>(m_page->tableView()->cellForRow({1, 0}));
    }
    QPushButton *submitButton() const
    {
        // The button sits at the bottom of the last row, so the table is scrolled to that row's
        // bottom edge first. The result may be null; rowsBySideAndState treats null as a missing
        // button with empty text.
        m_page->tableView()->scrollToRow({1, 0}, TableView::ScrollPosition::Bottom);
        QCoreApplication::processEvents();
        return m_page->sumbitBtn();
    }

    bool logIn(const QString &phone) { return MemberSession::logIn(phone).has_value(); }

    // Pins the clock to the current whole second, dropping milliseconds, so countdowns start on a
    // second boundary and only Clock::advance moves them.
    static void fixNow() { Clock::setFixedNow(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch())); }

private slots:
    void initTestCase() { QVERIFY(setUpSuite()); }
    void cleanupTestCase() { tearDownSuite(); }
    void init()
    {
        QVERIFY(setUpTest());
        // Pinned after the suite's per-test setup, so every test starts from a fixed clock.
        fixNow();
    }

    void cleanup()
    {
        tearDownTest();
        // Deleting browsers a test left open keeps visibleBrowsers() empty at the start of the
        // next test, which several tests assert.
        for (QXPhotoBrowser *browser : QXPhotoBrowser::visibleBrowsers())
            delete browser;
        // A queued image waits for the next pick, so one left unused would feed a later test's
        // picker.
        PhotoPicker::clearNextPickedImage();
    }

    // What each side sees in each state of the demo data.
    void rowsBySideAndState_data()
    {
        // side is 0 for payer and 1 for payee; state is 0 unpaid, 1 paid, 2 completed, as in the
        // row names and the demo rows child() selects.
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("remaining"); // at load; empty: the countdown writes it
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("proofFromService");
        // Only rows with a button keep a running countdown; the others show a fixed remaining text
        // from the demo data at load.
        QTest::newRow("payer, unpaid") << 0 << 0 << QString() << QStringLiteral("确认打款") << false;
        QTest::newRow("payer, paid") << 0 << 1 << QStringLiteral("7时00分00秒") << QString() << true;
        QTest::newRow("payer, completed") << 0 << 2 << QStringLiteral("20时00分00秒") << QString() << true;
        QTest::newRow("payee, unpaid") << 1 << 0 << QStringLiteral("对方未打款") << QString() << true;
        QTest::newRow("payee, paid") << 1 << 1 << QString() << QStringLiteral("确认收款") << true;
        QTest::newRow("payee, completed") << 1 << 2 << QStringLiteral("7时00分00秒") << QString() << true;
    }
    void rowsBySideAndState()
    {
        QFETCH(int, side);
        QFETCH(int, state);
        QFETCH(QString, remaining);
        QFETCH(QString, button);
        QFETCH(bool, proofFromService);
        // Side 0 looks for a child member 1 pays, side 1 for one member 1 is paid.
        const qint64 id = child(state, side == 0);
        QVERIFY(id > 0);
        openPage(id, PaySide(side));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        const VLMAXPayInfo info = m_page->viewModel()->payInfo();
        QCOMPARE(info.orderChildId, id);
        QCOMPARE(row(0)->titleLabel()->text(), QStringLiteral("订单号"));
        QCOMPARE(row(0)->contentLabel()->text(), info.orderNo);
        QCOMPARE(row(1)->contentLabel()->text(), info.startTime);
        QCOMPARE(row(2)->titleLabel()->text(), QStringLiteral("剩余时间"));
        QCOMPARE(row(2)->contentLabel()->text(), remaining);
        // The amount in whole yuan, no decimals.
        QVERIFY(info.money >= 1);
        QCOMPARE(row(3)->contentLabel()->text(), QString::number(info.money, 'f', 0));
        // Name and code read as name(code); both are checked non-empty so the comparison cannot
        // pass on the parentheses alone.
        QCOMPARE(row(4)->contentLabel()->text(), QStringLiteral("%1(%2)").arg(info.nickName, info.ownCode));
        QVERIFY(!info.nickName.isEmpty() && !info.ownCode.isEmpty());

        // The countdown runs exactly in the two rows with a button; after one second its label
        // must hold hours, two-digit minutes and two-digit seconds, whatever the demo start time
        // made it.
        QCOMPARE(m_page->countdown()->isRunning(), !button.isEmpty());
        if (!button.isEmpty()) {
            Clock::advance(1000);
            QVERIFY2(
                QRegularExpression("^\\d{1,2}时\\d\\d分\\d\\d秒$").match(row(2)->contentLabel()->text()).hasMatch(),
                qPrintable(row(2)->contentLabel()->text()));
        }
        QPushButton *submit = submitButton();
        QCOMPARE(submit ? submit->text() : QString(), button);

        VLMAXPayInfoCell *cell = proofCell();
        QVERIFY(cell);
        QCOMPARE(cell->phoneLabel()->text(), info.tcode);
        // proofFromService is false only for the unpaid payer; the downloaded proof is checked
        // only for paid and completed rows, where the demo image is 600×900.
        QCOMPARE(cell->sendImageView()->imageURL().isEmpty(), !proofFromService);
        if (proofFromService && state > 0)
            QTRY_COMPARE_WITH_TIMEOUT(cell->sendImageView()->image().size(), QSize(600, 900), 5000);
    }

    // The window's rules over fixtures, the time zone being the service's.
    void countdownClamp_data()
    {
        // The window is 86400 seconds from the start time, clamped to 0..86399: 60 s after start
        // leaves 86400 − 60 = 86340; at the start itself, or with the clock an hour behind, it
        // gives 86399 rather than more; 90000 s after start gives 0. A missing, shortened or
        // unparsable start gives no countdown, written here as -1.
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("start");
        QTest::addColumn<qint64>("nowAfterStart");
        QTest::addColumn<qint64>("remaining"); // -1: no countdown at all
        QTest::newRow("paid in the same second") << 1 << "2026-12-14 10:00:00" << qint64(0) << qint64(86399);
        QTest::newRow("one second left") << 0 << "2026-12-14 10:00:00" << qint64(86399) << qint64(1);
        QTest::newRow("window over") << 0 << "2026-12-14 10:00:00" << qint64(90000) << qint64(0);
        QTest::newRow("clock behind the service") << 0 << "2026-12-14 10:00:00" << qint64(-3600) << qint64(86399);
        QTest::newRow("longer text") << 0 << "2026-12-14 10:00:00.0" << qint64(60) << qint64(86340);
        QTest::newRow("missing time") << 0 << QString() << qint64(0) << qint64(-1);
        QTest::newRow("short time") << 1 << "2026-12-14 10:00" << qint64(0) << qint64(-1);
        QTest::newRow("not a time") << 0 << "yesterday at ten pm" << qint64(0) << qint64(-1);
    }
    void countdownClamp()
    {
        QFETCH(int, side);
        QFETCH(QString, start);
        QFETCH(qint64, nowAfterStart);
        QFETCH(qint64, remaining);
        VLMAPayInfoViewModel vm(1, PaySide(side));
        // The payer's countdown runs from matchTime in state 0, the payee's from playTime in state
        // 1; a null start leaves the key out entirely.
        QJsonObject giveMoney{{"orderChildId", 1}, {"state", side == 0 ? 0 : 1}};
        if (!start.isNull())
            giveMoney.insert(side == 0 ? "matchTime" : "playTime", start);
        QVERIFY(vm.applyPageReply({{"status", 1}, {"result", QJsonObject{{"giveMoney", giveMoney}}}}));
        QVERIFY(vm.isOpenTimer());
        // base is 10:00 on that date in local time, the same reading as the start texts, so
        // nowAfterStart is plain elapsed seconds.
        const qint64 base = QDateTime(QDate(2026, 12, 14), QTime(10, 0)).toSecsSinceEpoch();
        // countDownTime takes the current time as a parameter instead of reading Clock, so each
        // case is evaluated at an exact instant.
        const std::optional<qint64> left = vm.countDownTime(base + nowAfterStart);
        QCOMPARE(left.value_or(-1), remaining);
    }

    void remainingTimeText_data()
    {
        // With the order completed the text is frozen: the payer's is 86400 minus (playTime −
        // matchTime), the payee's 86400 minus (endTime − playTime). Five hours gives 86400 − 18000
        // = 68400 s, 19:00:00; two seconds gives 86398, 23:59:58; a gap of 0 is capped at 86399
        // and one over 24 h gives 0. A missing end or a date-only match time leaves the text
        // empty.
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("matchTime");
        QTest::addColumn<QString>("playTime");
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("text");
        QTest::newRow("payer paid in the same second")
            << 0 << "2026-12-14 10:00:00"
            << "2026-12-14 10:00:00" << QString() << QStringLiteral("23时59分59秒");
        QTest::newRow("payer paid after 5 h") << 0 << "2026-12-14 10:00:00"
                                              << "2026-12-14 15:00:00" << QString() << QStringLiteral("19时00分00秒");
        QTest::newRow("payer paid late") << 0 << "2026-12-13 09:00:00"
                                         << "2026-12-14 10:00:00" << QString() << QStringLiteral("0时00分00秒");
        QTest::newRow("payee confirmed after 2 s") << 1 << QString() << "2026-12-14 10:00:00"
                                                   << "2026-12-14 10:00:02" << QStringLiteral("23时59分58秒");
        QTest::newRow("payee, end missing") << 1 << QString() << "2026-12-14 10:00:00" << QString() << QString();
        QTest::newRow("payer, match short") << 0 << "2026-12-14"
                                            << "2026-12-14 10:00:00" << QString() << QString();
    }
    void remainingTimeText()
    {
        QFETCH(int, side);
        QFETCH(QString, matchTime);
        QFETCH(QString, playTime);
        QFETCH(QString, endTime);
        QFETCH(QString, text);
        VLMAPayInfoViewModel vm(1, PaySide(side));
        QJsonObject giveMoney{{"state", 2}};
        // Each time is added only when non-null, so the null cases test an absent key, not an
        // empty string.
        for (const auto &[key, value] :
             {std::pair{"matchTime", matchTime}, {"playTime", playTime}, {"endTime", endTime}})
            if (!value.isNull())
                giveMoney.insert(key, value);
        QVERIFY(vm.applyPageReply({{"status", 1}, {"result", QJsonObject{{"giveMoney", giveMoney}}}}));
        QVERIFY(!vm.isOpenTimer());
        // Row 2 is computed once from the reply; with isOpenTimer false nothing rewrites it later.
        QCOMPARE(vm.rowContent(2), text);
        // Absent names show as empty text.
        QCOMPARE(vm.rowContent(4), QStringLiteral("()"));
    }

    // A countdown that reaches zero shows "0:00:00" and keeps its button;
    // back on screen it goes on from its deadline. A page loaded part-way
    // through a second counts from the whole seconds its window has left.
    void countdownToZero_data()
    {
        // Each case starts msIntoSecond past the whole second fixNow set.
        QTest::addColumn<int>("msIntoSecond");
        QTest::newRow("on a whole second") << 0;
        QTest::newRow("at x.249 s") << 249;
        QTest::newRow("at x.999 s") << 999;
    }
    void countdownToZero()
    {
        QFETCH(int, msIntoSecond);
        // Moves the pinned clock into the second by msIntoSecond; nowSecs still reads the whole
        // second.
        Clock::setFixedNow(QDateTime::fromMSecsSinceEpoch(Clock::nowSecs() * 1000 + msIntoSecond));
        const qint64 now = Clock::nowSecs();
        // The match time is three seconds short of a full day ago and carries no milliseconds, so
        // at load the window has 3 s left in every case: one second later 0:00:02, two more and
        // the expired text.
        const QString match = QDateTime::fromSecsSinceEpoch(now - 86400 + 3).toString("yyyy-MM-dd HH:mm:ss");
        QVERIFY(m_service.scriptReply(
            "order/payMoneyPage",
            {{"status", 1},
             {"result",
              QJsonObject{{"giveMoney", QJsonObject{{"orderChildId", 7}, {"state", 0}, {"matchTime", match}}}}}}));
        openPage(7, PaySidePayer);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        Clock::advance(1000);
        QCOMPARE(row(2)->contentLabel()->text(), QStringLiteral("0时00分02秒"));
        Clock::advance(2000);
        QCOMPARE(row(2)->contentLabel()->text(), VLMAPayInfoViewController::expiredText());
        // Five more seconds change nothing: the text stays at zero instead of going negative, and
        // the button stays.
        Clock::advance(5000);
        QCOMPARE(row(2)->contentLabel()->text(), VLMAPayInfoViewController::expiredText());
        QVERIFY(submitButton() && submitButton()->isVisible());
    }

    // The whole road: the payer uploads a proof picked from a file; the payee
    // sees it, opens it full screen, closes it and confirms receipt.
    void payerUploadsPayeeConfirms()
    {
        // The newest unpaid child member 1 pays; its payee must be member 5 in the demo data for
        // the payee half of this test to apply.
        const qint64 id = child(0, true);
        const qint64 payee = scalar("SELECT payee_id FROM order_children WHERE id = ?", {id});
        QCOMPARE(payee, 5);

        // A 4:3 photo of the transfer, as a file on disk.
        const QString file = m_files.filePath(QStringLiteral("proof.jpg"));
        QImage photo(800, 600, QImage::Format_RGB32);
        photo.fill(QColor(30, 140, 90));
        QVERIFY(photo.save(file, "JPEG"));

        openPage(id, PaySidePayer);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        VLMAXPayInfoCell *cell = proofCell();
        // Before any pick the proof cell shows the placeholder that
        // VLMAXPayInfoCell::layoutProofImage returns.
        QCOMPARE(cell->sendImageView()->image(), VLMAXPayInfoCell::layoutProofImage());
        QTest::mouseClick(cell->sendImageView(), Qt::LeftButton);
        AlertController *sheet = AlertController::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->actionTitles(), (QStringList{"相册", "相机", "取消"}));
        QVERIFY(sheet->triggerAction(QStringLiteral("相册")));
        QTRY_VERIFY_WITH_TIMEOUT(PhotoPicker::currentDialog(), 5000);
        // The picker is a file dialog here; selecting the saved file and accepting completes the
        // pick.
        PhotoPicker::currentDialog()->selectFile(file);
        static_cast<QDialog *>(PhotoPicker::currentDialog())->accept();
        // The cell shows the original 800×600 image; the upload bytes are ready only once
        // isPreparingImage turns false.
        QTRY_COMPARE_WITH_TIMEOUT(cell->sendImageView()->image().size(), QSize(800, 600), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isPreparingImage(), 5000);
        // Prepared at the phone's width, whatever the desktop's.
        QBuffer bytes;
        bytes.setData(m_page->imageData());
        QImageReader prepared(&bytes);
        QCOMPARE(prepared.format(), QByteArray("jpeg"));
        // Scaled to the 375-point phone width keeping 4:3: 600 × 375 / 800 = 281.25, stored as 281
        // rows, and encoded as JPEG.
        QCOMPARE(prepared.size(), QSize(375, 281));

        m_service.seenRequests(true);
        QTest::mouseClick(submitButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("上传成功"), 5000);
        // A successful upload moves the child from state 0 to 1 in the service's database.
        QCOMPARE(scalar("SELECT state FROM order_children WHERE id = ?", {id}), 1);
        // On the wire: the path with its trailing backspace escaped, the
        // child's id as the one form field, the photo as the part "image".
        QList<QJsonObject> posts;
        // Only POSTs are kept; exactly one must be found, the upload itself.
        for (const QJsonValue &request : m_service.seenRequests()) {
            if (request["method"] == QStringLiteral("POST"))
                posts.append(request.toObject());
        }
        QCOMPARE(posts.size(), 1);
        const QJsonObject upload = posts.first();
        QCOMPARE(upload.value("target").toString(), QStringLiteral("artical/orderRefund%08"));
        QCOMPARE(upload.value("fields").toArray(), QJsonArray{QStringLiteral("orderChildId")});
        QCOMPARE(upload.value("files").toArray(), QJsonArray{QStringLiteral("image")});
        // The page is still on the stack at success and pops itself one second later by the clock,
        // so the advance is what lets the QTRY pass.
        QCOMPARE(m_nav->viewControllers().size(), 2);
        Clock::advance(1000);
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);

        // The payee's side.
        QVERIFY(logIn(DemoMember::noPayPassword));
        // Same child opened as the payee on a new stack; the proof now comes from the service at
        // the size the payer uploaded.
        openPage(id, PaySidePayee);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QCOMPARE(m_page->viewModel()->payInfo().state, 1);
        cell = proofCell();
        QTRY_COMPARE_WITH_TIMEOUT(cell->sendImageView()->image().size(), QSize(375, 281), 5000);
        QTest::mouseClick(cell->sendImageView(), Qt::LeftButton);
        // Tapping the proof opens exactly one photo browser, showing the same 375×281 image.
        QCOMPARE(QXPhotoBrowser::visibleBrowsers().size(), 1);
        QXPhotoBrowser *browser = QXPhotoBrowser::visibleBrowsers().constFirst();
        QTRY_VERIFY_WITH_TIMEOUT(browser->collectionView()->isVisible(), 5000);
        QXPhotoBrowserCell *page = browser->cellForItem(0);
        QCOMPARE(page->imageView()->image().size(), QSize(375, 281));
        QTest::mouseClick(page, Qt::LeftButton);
        // A single tap closes the browser only after the double-tap wait passes without a second
        // tap, so the clock moves by exactly that wait.
        Clock::advance(QXPhotoBrowserCell::kDoubleTapWaitMs);
        QVERIFY(QXPhotoBrowser::visibleBrowsers().isEmpty());

        ProgressHUD::resetHistory();
        QPushButton *confirm = submitButton();
        QCOMPARE(confirm->text(), QStringLiteral("确认收款"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTest::mouseClick(confirm, Qt::LeftButton); // a second tap while it is in flight sends nothing
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral(" 成功"), 5000);
        QVERIFY(!m_page->sumbitBtn() || m_page->sumbitBtn()->isHidden());
        // One spinner in the HUD history shows the second tap started no second request.
        int spinners = 0;
        for (const auto &entry : ProgressHUD::history())
            spinners += entry.first == HUDKind::Spinner;
        QCOMPARE(spinners, 1);
        // Confirming moves the child to state 2, and the page again pops itself one second later.
        QCOMPARE(scalar("SELECT state FROM order_children WHERE id = ?", {id}), 2);
        Clock::advance(1000);
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
        QVERIFY(logIn(DemoMember::active));
    }

    void uploadWithoutPhotoSendsNothing()
    {
        openPage(child(0, true), PaySidePayer);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        // With no photo picked, submit only shows a prompt; no spinner means no request was
        // started.
        QTest::mouseClick(submitButton(), Qt::LeftButton);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("请上传凭证图片"));
        QVERIFY(!ScreenDriver::spinnerShown());
    }

    // Refused: the service's words, the page as it was, the photo kept for a
    // second try; one request however often the button is tapped meanwhile.
    void uploadRefused()
    {
        // Every upload is refused with the service's message, which the page must show as the HUD
        // status.
        QVERIFY(m_service.scriptReply(VLMAPayInfoViewModel::uploadPath(), {{"status", 0}, {"msg", "凭证图片不清晰"}}, 200,
                                      -1, 300));
        openPage(child(0, true), PaySidePayer);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QTest::mouseClick(proofCell()->sendImageView(), Qt::LeftButton);
        // Queued before the album action, so that action takes this 40×30 image without opening a
        // dialog.
        PhotoPicker::setNextPickedImage(QImage(QSize(40, 30), QImage::Format_RGB32));
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("相册")));
        QPushButton *submit = submitButton();
        QTest::mouseClick(submit, Qt::LeftButton); // possibly still preparing: it follows
        QTest::mouseClick(submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("凭证图片不清晰"), 5000);
        // The wait leaves room for a second reply had two uploads gone out; counting refusals in
        // the history then shows only one did.
        QTest::qWait(500);
        int refusals = 0;
        for (const auto &entry : ProgressHUD::history())
            refusals += entry.second == QStringLiteral("凭证图片不清晰");
        QCOMPARE(refusals, 1); // one upload went out
        QVERIFY(submit->isVisible());
        // After a refusal the page stays, the button is visible and the prepared bytes remain, so
        // a further tap uploads again without a new pick.
        QVERIFY(!m_page->imageData().isEmpty());
        QCOMPARE(m_nav->viewControllers().size(), 2);
        ProgressHUD::resetHistory();
        QTest::mouseClick(submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("凭证图片不清晰"), 5000);
    }

    // No camera: the page says so first, and the photo library opens once
    // the member has read it.
    void noCamera()
    {
        openPage(child(0, true), PaySidePayer);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QTest::mouseClick(proofCell()->sendImageView(), Qt::LeftButton);
        const QSize before = proofCell()->sendImageView()->image().size();
        // Queued first so the library pick after the alert yields a known 40×30 image, told apart
        // from the size recorded in before.
        PhotoPicker::setNextPickedImage(QImage(QSize(40, 30), QImage::Format_RGB32));
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("相机")));
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提醒"));
        QCOMPARE(alert->message(), QStringLiteral("您的设备不支持相机"));
        // While the alert is up no picker is open and the image is untouched; dismissing it runs
        // the library pick.
        QVERIFY(!PhotoPicker::currentDialog());
        QCOMPARE(proofCell()->sendImageView()->image().size(), before);
        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
        QCOMPARE(proofCell()->sendImageView()->image().size(), QSize(40, 30));
    }

    // The payee of an unpaid child: the photo answers nothing.
    void payeeUnpaidPhotoDoesNothing()
    {
        openPage(child(0, false), PaySidePayee);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        // For the payee of an unpaid child a tap on the proof opens neither the action sheet nor a
        // browser.
        QTest::mouseClick(proofCell()->sendImageView(), Qt::LeftButton);
        QVERIFY(!AlertController::current());
        QVERIFY(QXPhotoBrowser::visibleBrowsers().isEmpty());
    }

    void callThePayer()
    {
        openPage(child(1, false), PaySidePayee);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        // The call button asks first, with the payer's tcode as the message; confirming opens a
        // tel: URL through UrlOpener.
        QTest::mouseClick(proofCell()->callButton(), Qt::LeftButton);
        AlertController *alert = AlertController::current();
        QCOMPARE(alert->title(), QStringLiteral("拨打电话"));
        QCOMPARE(alert->message(), m_page->viewModel()->payInfo().tcode);
        QVERIFY(alert->triggerAction(QStringLiteral("拨打")));
        QCOMPARE(UrlOpener::lastOpened(), QUrl("tel:" + m_page->viewModel()->payInfo().tcode));
    }

    // Back decides by the container: a presented stack closes as a whole, a
    // pushed page goes back; either way the notification's mark is cleared.
    void backAction_data()
    {
        QTest::addColumn<bool>("presented");
        QTest::addColumn<bool>("marked");
        QTest::newRow("pushed") << false << false;
        QTest::newRow("pushed, marked") << false << true;
        QTest::newRow("presented, marked") << true << true;
    }
    void backAction()
    {
        QFETCH(bool, presented);
        QFETCH(bool, marked);
        // setObject takes the value first and the key second: marked cases set "push" to "push",
        // unmarked ones to an empty string; every case expects it empty after back.
        UserDefaults::standard()->setObject(marked ? QStringLiteral("push") : QString(), QStringLiteral("push"));
        const qint64 id = child(1, true);
        // Presented: the page is the root of its own stack shown modally over a placeholder root,
        // so back dismisses the whole stack and the root ends with nothing presented.
        if (presented) {
            auto *root = new PlaceholderViewController(QStringLiteral("首页"));
            m_phone.window()->setRootViewController(root);
            m_page = new VLMAPayInfoViewController;
            m_page->setOrderChildId(id);
            m_page->setType(PaySidePayer);
            m_nav = new QXNavigationController(m_page);
            root->presentViewController(m_nav, false);
            QCoreApplication::processEvents();
            QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
            m_page->customBackAction();
            QTRY_VERIFY(!root->presentedViewController());
        } else {
            // Pushed: back pops the page, leaving the placeholder root alone.
            openPage(id, PaySidePayer);
            QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
            m_page->customBackAction();
            QTRY_COMPARE(m_nav->viewControllers().size(), 1);
        }
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("push")), QString());
    }

    // A payment notification while the page shows: it loads its own child
    // again and the countdown starts afresh from the new reply.
    void reloadOnPaymentNotification()
    {
        // Payee of a paid child, so the countdown is running; three seconds later the label is
        // kept as before.
        openPage(child(1, false), PaySidePayee);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        Clock::advance(3000);
        const QString before = row(2)->contentLabel()->text();
        // The scripted reply has no orderNo, so payInfo().orderNo going empty shows the reload
        // landed. Its playTime is now, so the window is capped at 86399 and one second later reads
        // 23:59:58.
        QVERIFY(m_service.scriptReply(
            "order/payMoneyPage",
            {{"status", 1},
             {"result",
              QJsonObject{{"giveMoney", QJsonObject{{"orderChildId", m_page->orderChildId()},
                                                    {"state", 1},
                                                    {"playTime", Clock::now().toString("yyyy-MM-dd HH:mm:ss")}}}}}}));
        // Posting the notification by name is all that starts the reload.
        NotificationCenter::defaultCenter()->post(QStringLiteral("kDidReceiveAmountRemoteNotification"));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->viewModel()->payInfo().orderNo, QString(), 5000);
        Clock::advance(1000);
        QCOMPARE(row(2)->contentLabel()->text(), QStringLiteral("23时59分58秒"));
        QVERIFY(row(2)->contentLabel()->text() != before);
    }

    void offlineAndRefusedLoad()
    {
        // Offline, the mask shows its offline image right after openPage, with no wait.
        QVERIFY(m_phone.goOffline());
        openPage(child(0, true), PaySidePayer);
        QCOMPARE(m_page->maskView()->imageName(), QStringLiteral("offline_0"));
        QVERIFY(m_phone.goOnline());
        // Back online, the load is refused; the mask switches to the other image and the countdown
        // never starts.
        QVERIFY(m_service.scriptReply("order/payMoneyPage", {{"status", 0}, {"msg", "订单不存在"}}));
        openPage(999999, PaySidePayer);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->maskView()->imageName(), QStringLiteral("offline_1"), 5000);
        QVERIFY(!m_page->countdown()->isRunning());
    }
};

QTEST_MAIN(TestPaymentPage)
#include "tst_paymentpage.moc"
