// The complaint form against the local service, driven as a member would,
// and the remark it composes.

#include "Clock.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXNavigationController.h"
#include "QXNetworkingApi.h"
#include "ScreenSuite.h"
#include "VLMAComplaintViewController.h"
#include "VLMLSelectView.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using OrderInfo = VLMAComplaintViewController::OrderInfo;
Q_DECLARE_METATYPE(OrderInfo)

class TestComplaint : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;
    QPointer<VLMAComplaintViewController> m_form;

    QVariant query(const QString &sql, const QVariantList &values = {}) { return m_service.query(sql, values); }

    VLMAComplaintViewController *openForm(const OrderInfo &info)
    {
        m_form = new VLMAComplaintViewController;
        m_form->setOrderInfo(info);
        m_nav = new QXNavigationController(new PlaceholderViewController(QStringLiteral("提供详情")));
        m_phone.window()->setRootViewController(m_nav);
        m_nav->pushViewController(m_form, false);
        QCoreApplication::processEvents();
        return m_form;
    }

    void pickReason(int tag) { QTest::mouseClick(m_form->selectView()->buttonWithTag(tag), Qt::LeftButton); }

    // Text as an input method commits it (Chinese is not typed key by key).
    static void commit(QWidget *field, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
    }

private slots:
    void initTestCase() { QVERIFY(setUpSuite()); }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }

    void cleanup()
    {
        tearDownTest();
        PhoneWindow::setMainScreenSize({375, 667});
    }

    void composedRemark_data()
    {
        QTest::addColumn<OrderInfo>("info");
        QTest::addColumn<int>("type");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("remark");
        const QDateTime newYearsEve(QDate(2026, 12, 31), QTime(15, 4, 5));
        QTest::newRow("unpaid, New Year's Eve afternoon")
            << OrderInfo{5, 0, 1} << 1 << newYearsEve
            << QStringLiteral("订单状态：未打款,举报原因：延迟帮助,补充说明：无, 举报时间:2026/12/31 15:04:05 "
                              ",投诉人手机号：") + DemoMember::active;
        QTest::newRow("paid, the member paid")
            << OrderInfo{5, 1, 2} << 6 << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 9))
            << QStringLiteral("订单状态：已打款,举报原因：其他,补充说明：无, 举报时间:2027/01/01 00:00:09 "
                              ",投诉人手机号：") + DemoMember::active;
        QTest::newRow("paid, the member is paid")
            << OrderInfo{5, 1, 3} << 3 << newYearsEve
            << QStringLiteral("订单状态：确认收款,举报原因：银行卡信息错误,补充说明：无, 举报时间:2026/12/31 15:04:05 "
                              ",投诉人手机号：") + DemoMember::active;
    }
    void composedRemark()
    {
        QFETCH(OrderInfo, info);
        QFETCH(int, type);
        QFETCH(QDateTime, time);
        QFETCH(QString, remark);
        QCOMPARE(VLMAComplaintViewController::composeRemark(info, type, QStringLiteral("无"), time, DemoMember::active),
                 remark);
    }

    // Sent: reason and text as typed (trimmed of spaces and tabs, line breaks
    // kept), the child goes under complaint, the form closes.
    void complaintSent()
    {
        const qint64 childId =
            query("SELECT MIN(id) FROM order_children WHERE state = 0 AND payer_id = 1").toLongLong();
        Clock::setFixedNow(QDateTime(QDate(2026, 12, 31), QTime(15, 4, 5)));
        openForm({childId, 0, 0});
        pickReason(2);
        QTest::mouseClick(m_form->textView(), Qt::LeftButton);
        QTest::keyClicks(m_form->textView(), QStringLiteral(" \t"));
        commit(m_form->textView(), QStringLiteral("对方不接电话"));
        QTest::keyClick(m_form->textView(), Qt::Key_Return);
        commit(m_form->textView(), QStringLiteral("已等两天"));
        QTest::keyClicks(m_form->textView(), QStringLiteral("  "));
        QTest::mouseClick(m_form->confirmButton(), Qt::LeftButton);
        QTest::mouseClick(m_form->confirmButton(), Qt::LeftButton); // in flight: not sent again
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("投诉成功，我们会尽快处理"), 5000);
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
        QCOMPARE(query("SELECT COUNT(*) FROM complaints WHERE child_id = ?", {childId}).toInt(), 1);
        QCOMPARE(query("SELECT remark FROM complaints WHERE child_id = ?", {childId}).toString(),
                 QStringLiteral("订单状态：未打款,举报原因：对方未帮助,补充说明：对方不接电话\n已等两天, "
                                "举报时间:2026/12/31 15:04:05 ,投诉人手机号：") + DemoMember::active);
        QCOMPARE(query("SELECT state FROM order_children WHERE id = ?", {childId}).toInt(), 3);
    }

    // Words longer than the service stores are refused on the form, naming
    // the field and the room the rest of the remark leaves; nothing is sent.
    // As many as that room holds are sent.
    void remarkBeyondWhatTheServiceStores()
    {
        const qint64 childId =
            query("SELECT MIN(id) FROM order_children WHERE state = 0 AND payer_id = 1").toLongLong();
        const OrderInfo info{childId, 0, 0};
        Clock::setFixedNow(QDateTime(QDate(2026, 12, 31), QTime(15, 4, 5)));
        const int room =
            1000
            - int(VLMAComplaintViewController::composeRemark(info, 2, QString(), Clock::now(), DemoMember::active).size());
        openForm(info);
        pickReason(2);
        m_form->textView()->setPlainText(QString(room + 1, 'x'));
        QTest::mouseClick(m_form->confirmButton(), Qt::LeftButton);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("补充说明最多%1位").arg(room));
        QTest::qWait(200);
        QCOMPARE(query("SELECT COUNT(*) FROM complaints WHERE child_id = ?", {childId}).toInt(), 0);

        m_form->textView()->setPlainText(QString(room, 'x'));
        QTest::mouseClick(m_form->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("投诉成功，我们会尽快处理"), 5000);
        QCOMPARE(query("SELECT LENGTH(remark) FROM complaints WHERE child_id = ?", {childId}).toInt(), 1000);
    }

    void noReasonSendsNothing()
    {
        openForm({1, 0, 0});
        QTest::mouseClick(m_form->confirmButton(), Qt::LeftButton);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("请选择举报原因"));
        QTest::qWait(200);
        QCOMPARE(ProgressHUD::history().size(), 1);
        QCOMPARE(m_nav->viewControllers().size(), 2);
    }

    // Refused: the service's words, the form stays with its entries, and a
    // second confirmation sends again ("无" for a text of only spaces).
    void complaintRefused()
    {
        QVERIFY(m_service.scriptReply("order/odChRe", {{"status", 0}, {"msg", "该订单当前不能投诉"}}));
        openForm({1, 1, 1});
        pickReason(5);
        m_form->textView()->setPlainText(QStringLiteral("   "));
        QTest::mouseClick(m_form->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("该订单当前不能投诉"), 5000);
        QCOMPARE(m_nav->viewControllers().size(), 2);
        QCOMPARE(m_form->remark(), QStringLiteral("无"));
        QCOMPARE(m_form->type(), 5);
        QVERIFY(m_form->selectView()->buttonWithTag(5)->isChecked());
        ProgressHUD::resetHistory();
        m_service.clearScriptedReplies();
        QVERIFY(m_service.scriptReply("order/odChRe", {{"status", 0}, {"msg", "请稍后再试"}}));
        QTest::mouseClick(m_form->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("请稍后再试"), 5000);
    }

    void transportFailure()
    {
        QVERIFY(m_service.scriptReply("order/odChRe", {{"status", 1}, {"msg", "x"}}, 200, -1, 2000));
        QXNetworkingApi::setTimeoutInterval(300);
        openForm({1, 0, 0});
        pickReason(1);
        QTest::mouseClick(m_form->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦"), 5000);
        QXNetworkingApi::setTimeoutInterval(10000);
        QCOMPARE(m_nav->viewControllers().size(), 2);
    }

    // One reason at a time; the chosen one keeps its look through relayouts;
    // tapping it again keeps it and reports nothing new.
    void reasons()
    {
        openForm({1, 0, 0});
        pickReason(3);
        QCOMPARE(m_form->type(), 3);
        pickReason(4);
        QCOMPARE(m_form->type(), 4);
        QVERIFY(!m_form->selectView()->buttonWithTag(3)->isChecked());
        pickReason(4);
        QVERIFY(m_form->selectView()->buttonWithTag(4)->isChecked());
        m_form->selectView()->resize(m_form->selectView()->width() - 1, m_form->selectView()->height());
        QVERIFY(m_form->selectView()->buttonWithTag(4)->isChecked());
        int checked = 0;
        for (QPushButton *button : m_form->selectView()->buttons())
            checked += button->isChecked();
        QCOMPARE(checked, 1);
    }

    void pickerHeightByScreenWidth_data()
    {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("height");
        QTest::newRow("320 points") << 320 << 150;
        QTest::newRow("375 points") << 375 << 105;
    }
    void pickerHeightByScreenWidth()
    {
        QFETCH(int, screenWidth);
        QFETCH(int, height);
        PhoneWindow::setMainScreenSize({screenWidth, 568});
        QCOMPARE(VLMLSelectView::rowsHeightForWidth(screenWidth), height);
        openForm({1, 0, 0});
        QCOMPARE(m_form->selectView()->height(), height);
        // The last button still lies inside the screen's width.
        QVERIFY(m_form->selectView()->buttonWithTag(6)->geometry().right() < screenWidth);
    }
};

QTEST_MAIN(TestComplaint)
#include "tst_complaint.moc"
