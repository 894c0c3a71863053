/*
 * Tests the order-detail screen at two levels. Without any screen, view models are filled straight
 * from a built detail reply to check their texts. In full, the screen is shown in a phone window
 * against a local service whose replies can be scripted, held back and released. showDetail builds
 * a fresh navigation stack for each test and creates the detail through the screen registry, and
 * loaded() tells when a load has finished. Qt Test runs the slots in the order they are declared,
 * so confirmReceiptFromTheDetail, which changes a demo child for good, is placed last.
 */
#include "AlertController.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "Pasteboard.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "UserDefaults.h"
#include "VLMAccountViewController.h"
#include "VLMAComplaintViewController.h"
#include "VLMAOrderInfoHeadView.h"
#include "VLMAOrderOfferCell.h"
#include "VLMAOrderReceviceCell.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAXOrderInfo.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMAXOrderInfoViewModel.h"
#include "OrderScreens.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {
// One child as the service sends it, with every field.
QJsonObject childFixture()
{
    // Every field is filled, so a test variant can blank a field by passing Null for it. The texts
    // in childTexts_data come from this data: childMoney 2000 gives the signed price, and code
    // gives the member's own phone.
    return {{"orderId", 7},
            {"type", 0},
            {"orderState", 1},
            {"childState", 0},
            {"orderChildId", 70},
            {"money", 5000},
            {"childMoney", 2000},
            {"orderNo", "ZD20261201000070"},
            {"code", "13800000002"},
            {"headImg", "upload/head/a.png"},
            {"nickName", "华仔"},
            {"ownCode", "QX100002"},
            {"realName", "李华"},
            {"alipayName", "李华"},
            {"alipayNumber", "lh@example.com"},
            {"bankName", "中国建设银行"},
            {"bankBranch", "上海浦东支行"},
            {"bankNumber", "6217000010002233446"},
            {"wxnumber", "lihua_wx"},
            {"userparentcode", "13800000001"},
            {"userparentnickame", "明明"},
            {"userparentowncode", "QX100001"}};
}

// Wraps the children in a reply with status 1. The matched total is sent under the key
// "chliderMoneySum", spelled as it stands here. Its default of 2000 equals the fixture's
// childMoney.
QJsonObject detailReply(const QJsonArray &children, double matched = 2000)
{
    return {{"status", 1}, {"msg", ""}, {"result", QJsonObject{{"chliderMoneySum", matched}, {"list", children}}}};
}
} // namespace

// Order detail: the texts of its children, the state button, the back
// action, and the whole screen against the local service.
class TestOrderDetail : public ScreenSuite
{
    Q_OBJECT

    QPointer<NavigationController> m_nav;
    // A QPointer, so it turns null once the detail is destroyed; backAction waits for exactly
    // that.
    QPointer<VLMAXOrderInfoViewController> m_detail;

    // A load counts as done when the mask view exists and is no longer attached to any superview.
    // loadFailures expects the mask to stay attached instead.
    bool loaded() const { return m_detail && m_detail->maskView() && !m_detail->maskView()->superview(); }

    // The detail of `orderId`, pushed over a root screen or presented in a
    // stack of its own over it.
    VLMAXOrderInfoViewController *showDetail(qint64 orderId, qint64 type, bool presented = false)
    {
        // A new root and a new stack on every call, so no screen left by an earlier test stays
        // under the detail.
        auto *root = new PlaceholderViewController(QStringLiteral("账户"));
        m_nav = new QXNavigationController(root);
        // processEvents lets the new root settle before the detail is created on top of it.
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        // The detail is created through the registry with its order id, side type and title.
        // qobject_cast gives null if the registry returns some other class.
        m_detail = qobject_cast<VLMAXOrderInfoViewController *>(ScreenRegistry::shared()->create(
            ScreenName::OrderDetail, {{ScreenArg::orderId, orderId},
                                    {ScreenArg::type, type},
                                    {ScreenArg::title, QStringLiteral("提供详情")}}));
        // When presented, the detail gets its own stack from the navigation factory registered in
        // initTestCase, with root as the presenting controller. When pushed, its stack is m_nav.
        if (presented)
            root->presentViewController(ScreenRegistry::shared()->createNavigation(m_detail), false);
        else
            m_nav->pushViewController(m_detail, false);
        QCoreApplication::processEvents();
        return m_detail;
    }

    // The first member's order of this list type and state, from the service.
    qint64 demoOrder(const QString &path, int state, double money = 0)
    {
        // Stays 0 when no row matches, the request fails or the wait times out. Every caller
        // verifies that the result is greater than zero.
        qint64 found = 0;
        bool done = false;
        // The callbacks capture these locals by reference, so the function waits for done before
        // it returns.
        QXNetworkingApi::GET(
            QStringLiteral("%1?userId=%2").arg(path, VLMUserManager::defaultUserManager()->userId().toString()),
            [&](QNetworkReply *, const QJsonObject &reply) {
                // The !found check keeps the first matching row. A money of 0 accepts any amount;
                // otherwise the amount must equal it exactly, as with 6000 in oneWayToBePaid.
                for (const QJsonValue &row : reply.value("result").toArray())
                    if (!found && row.toObject().value("state").toInt() == state
                        && (money == 0 || row.toObject().value("money").toDouble() == money))
                        found = row.toObject().value("orderId").toInteger();
                done = true;
            },
            [&](QNetworkReply *, const QString &) { done = true; });
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            return 0;
        return found;
    }

    // Each child sits in its own section at row 0. The result is null when the table has no cell
    // there or the cell is of another class.
    template <typename Cell>
    Cell *cell(int section) const
    {
        return qobject_cast<Cell *>(m_detail->tableView()->cellForRow({section, 0}));
    }

    // The key is built from order 7 and the given side type. The caller owns the returned model.
    static VLMAXOrderInfoViewModel *modelWith(const QJsonArray &children, qint64 keyType = 0, double matched = 2000)
    {
        auto *vm = new VLMAXOrderInfoViewModel(VLMAXOrderInfo::key(7, keyType));
        vm->fetchDataSuccess(nullptr, nullptr); // copies the key's type; the reply below is what counts
        QXNetworkingApi::cancel(vm);
        vm->applyDetailReply(detailReply(children, matched));
        return vm;
    }

private slots:
    // The navigation factory lets createNavigation wrap a presented detail in a
    // QXNavigationController. The system opener is stubbed to return true, so tapping a tel: link
    // opens nothing outside the test. cleanupTestCase undoes both settings.
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        ScreenRegistry::shared()->registerNavigationFactory(
            [](ViewController *root) { return new QXNavigationController(root); });
        OrderScreens::registerScreens();
        UrlOpener::setSystemOpener([](const QUrl &) { return true; });
        UrlOpener::setTelephoneHandlerOverride(1);
    }

    void cleanupTestCase()
    {
        UrlOpener::setSystemOpener({});
        UrlOpener::setTelephoneHandlerOverride(-1);
        tearDownSuite();
    }

    void init()
    {
        QVERIFY(setUpTest());
        // Clears the "push" mark (the value is set to empty under the key "push"), so each test
        // starts unmarked. backAction sets the mark itself.
        UserDefaults::standard()->setObject(QStringLiteral(""), QStringLiteral("push"));
    }

    void cleanup()
    {
        // Dropping the root controller releases the previous stack and its detail before the next
        // test runs.
        tearDownTest();
        if (m_phone.window())
            m_phone.window()->setRootViewController(nullptr);
    }

    // The texts of one child and its variants; absent texts never read "(null)".
    void childTexts_data()
    {
        // changes is applied to the fixture, where a Null value removes the key. texts lists the
        // expected strings in the same order as the got list in childTexts. copyable holds the
        // Alipay and WeChat copy flags.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<qint64>("keyType");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("copyable"); // Alipay, WeChat
        // The nickname is followed by the member number in parentheses and the signed childMoney
        // comes second. Labelled fields end with their value, and the card number is grouped in
        // fours. The parent's phone comes before the member's own.
        const QStringList full{"华仔(QX100002)",
                               "-2000",
                               "真实姓名：李华",
                               "订单编号：ZD20261201000070",
                               "支付宝昵称：李华",
                               "支付宝账号：lh@example.com",
                               "微信号：lihua_wx",
                               "开户银行：中国建设银行",
                               "支行：上海浦东支行",
                               "卡号：6217-0000-1000-2233-446",
                               "家长信息：明明(QX100001)",
                               "13800000001",
                               "13800000002"};
        QTest::newRow("full, provide") << QJsonObject{} << qint64(0) << full << QList<bool>{true, true};
        QStringList get = full;
        // Side type 1 shows the amount with a plus sign. Type 2, in the next row, keeps the minus
        // sign of type 0.
        get[1] = "+2000";
        QTest::newRow("get side signs plus") << QJsonObject{} << qint64(1) << get << QList<bool>{true, true};
        QStringList grab = full;
        QTest::newRow("grabbed signs minus") << QJsonObject{} << qint64(2) << grab << QList<bool>{true, true};
        // An absent value leaves its label with nothing after it. With no ownCode the nickname
        // loses its parentheses. An empty alipayNumber is treated like an absent one here, and
        // both copy flags turn false.
        QStringList bare = full;
        bare[0] = "华仔";
        bare[4] = "支付宝昵称：";
        bare[5] = "支付宝账号：";
        bare[6] = "微信号：";
        bare[10] = "家长信息：";
        bare[11] = "";
        QTest::newRow("no member number, Alipay, WeChat or parent")
            << QJsonObject{{"ownCode", QJsonValue::Null},
                           {"alipayName", QJsonValue::Null},
                           {"alipayNumber", ""},
                           {"wxnumber", QJsonValue::Null},
                           {"userparentowncode", QJsonValue::Null},
                           {"userparentcode", QJsonValue::Null}}
            << qint64(0) << bare << QList<bool>{false, false};
        // With no nickName only "(QX100002)" is left. The bank branch still shows without the bank
        // name, and with no code the member's phone is empty.
        QStringList nameless = full;
        nameless[0] = "(QX100002)";
        nameless[2] = "真实姓名：";
        nameless[7] = "开户银行：";
        nameless[9] = "卡号：";
        nameless[12] = "";
        QTest::newRow("no name, bank or phone") << QJsonObject{{"nickName", QJsonValue::Null},
                                                               {"realName", QJsonValue::Null},
                                                               {"bankName", QJsonValue::Null},
                                                               {"bankNumber", QJsonValue::Null},
                                                               {"code", QJsonValue::Null}}
                                                << qint64(0) << nameless << QList<bool>{true, true};
    }
    void childTexts()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(qint64, keyType);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, copyable);
        QJsonObject child = childFixture();
        // A Null value removes the key so that the field is absent, rather than present as a JSON
        // null.
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().isNull())
                child.remove(it.key());
            else
                child.insert(it.key(), it.value());
        }
        // Takes ownership of the model that modelWith allocated, so it is freed after each data
        // row.
        std::unique_ptr<VLMAXOrderInfoViewModel> vm(modelWith({child}, keyType));
        const QStringList got{vm->nickNameForCell(0),    vm->priceStrForCell(0),   vm->realNameForCell(0),
                              vm->orderNumberForCell(0), vm->aliPayNameForCell(0), vm->aliPayNumberForCell(0),
                              vm->wxNumberForCell(0),    vm->bankNameForCell(0),   vm->bankBranchForCell(0),
                              vm->bankNUmberForCell(0),  vm->parentInfoForCell(0), vm->parentPhoneForCell(0),
                              vm->phoneForCell(0)};
        QCOMPARE(got, texts);
        // Also rules out a null QString, and the word "null" anywhere in a text.
        for (const QString &text : got)
            QVERIFY(!text.isNull() && !text.contains("null"));
        QCOMPARE(vm->isAlipayForCell(0), copyable.at(0));
        QCOMPARE(vm->isWXForCell(0), copyable.at(1));
    }

    // Numbers of 16 and 19 digits are split into groups of four joined by dashes, with a shorter
    // last group (19 digits gives 4+4+4+4+3). Numbers of 15 digits are left as they are. Empty and
    // absent numbers both give an empty string that is not null.
    void cardGrouping_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("15") << "622202020011223"
                            << "622202020011223";
        QTest::newRow("16") << "6222020200112233"
                            << "6222-0202-0011-2233";
        QTest::newRow("19") << "6222020200112233445"
                            << "6222-0202-0011-2233-445";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("absent") << QString() << "";
    }
    void cardGrouping()
    {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        const QString grouped = VLMAXOrderInfoViewModel::groupedCardNumber(number);
        QCOMPARE(grouped, shown);
        QVERIFY(!grouped.isNull());
    }

    // The top of the detail: the matched total, the share and the state.
    void wholeOrder_data()
    {
        // price is "matched/money" in whole yuan, so 1234567.89 rounds to 1234568. scale is
        // matched divided by money, capped at 1: 2000/5000 gives 0.4 and 6000/5000 gives 1.0. A
        // money of zero or an absent money gives a scale of 0. state comes from the child's
        // orderState: 1 is 进行中, 2 is 已完成, and anything else is empty.
        QTest::addColumn<QJsonArray>("children");
        QTest::addColumn<double>("matched");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("state");
        QJsonObject c = childFixture();
        QTest::newRow("in progress") << QJsonArray{c} << 2000.0 << "2000/5000" << 0.4 << "进行中";
        QTest::newRow("whole yuan, rounded") << QJsonArray{c} << 1234567.89 << "1234568/5000" << 1.0 << "进行中";
        // c is changed in place, so each later row keeps the changes made above it. The zero-money
        // rows therefore still carry orderState 3 and an empty state text.
        c.insert("orderState", 2);
        QTest::newRow("completed") << QJsonArray{c} << 5000.0 << "5000/5000" << 1.0 << "已完成";
        c.insert("orderState", 3);
        QTest::newRow("other state") << QJsonArray{c} << 6000.0 << "6000/5000" << 1.0 << "";
        c.insert("money", 0);
        QTest::newRow("no amount") << QJsonArray{c} << 2000.0 << "2000/0" << 0.0 << "";
        c.remove("money");
        QTest::newRow("amount absent") << QJsonArray{c} << 2000.0 << "2000/0" << 0.0 << "";
        QTest::newRow("no child") << QJsonArray{} << 2000.0 << "" << 0.0 << "";
    }
    void wholeOrder()
    {
        QFETCH(QJsonArray, children);
        QFETCH(double, matched);
        QFETCH(QString, price);
        QFETCH(double, scale);
        QFETCH(QString, state);
        std::unique_ptr<VLMAXOrderInfoViewModel> vm(modelWith(children, 0, matched));
        QCOMPARE(vm->topPriceString(), price);
        QCOMPARE(vm->scalePrice(), scale);
        QCOMPARE(vm->bigOrderString(), state);
    }

    // The state button by child state and side: its title, the complaint
    // button beside it, and what a tap does.
    void stateButton_data()
    {
        // Each state row becomes two test rows, one for the payer (side 0) and one for the payee
        // (side 1). Titles differ by side only in states 0 and 1. The complaint button shows only
        // in states 0 and 1, and a tap opens the payment page only in states 0, 1 and 2.
        QTest::addColumn<int>("childState");
        QTest::addColumn<qint64>("keyType");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("complaint");
        QTest::addColumn<bool>("opensPayment");
        const struct
        {
            int state;
            const char *payer, *payee;
            bool complaint, opens;
        } rows[] = {{0, "确认打款", "等待收款", true, true},
                    {1, "已打款", "确认收款", true, true},
                    {2, "已完成", "已完成", false, true},
                    {3, "投诉中", "投诉中", false, false},
                    {4, "", "", false, false},
                    {5, "订单失效", "订单失效", false, false},
                    {9, "", "", false, false}};
        for (const auto &r : rows) {
            QTest::addRow("state %d, payer", r.state) << r.state << qint64(0) << r.payer << r.complaint << r.opens;
            QTest::addRow("state %d, payee", r.state) << r.state << qint64(1) << r.payee << r.complaint << r.opens;
        }
    }
    void stateButton()
    {
        QFETCH(int, childState);
        QFETCH(qint64, keyType);
        QFETCH(QString, title);
        QFETCH(bool, complaint);
        QFETCH(bool, opensPayment);
        QJsonObject child = childFixture();
        child.insert("childState", childState);
        // The child's type follows the side: 0 for the payer and 3 for the payee.
        // childTypeWithoutSide uses type 4, which has no side.
        child.insert("type", keyType == 0 ? 0 : 3);
        // The local service answers the detail path with this reply instead of its own data.
        QVERIFY(m_service.scriptReply("order/selectProvideDetailList", detailReply({child})));
        showDetail(7, keyType);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QPushButton *state = nullptr;
        QPushButton *complain = nullptr;
        // The payer side is drawn with offer cells and the payee side with receive cells. Both
        // expose the state button first and the complaint button second.
        if (keyType == 0) {
            auto *c = cell<VLMAOrderOfferCell>(0);
            QVERIFY(c);
            state = c->firstButton();
            complain = c->secondButton();
        } else {
            auto *c = cell<VLMAOrderReceviceCell>(0);
            QVERIFY(c);
            state = c->firstButton();
            complain = c->secondButton();
        }
        QCOMPARE(state->text(), title);
        QCOMPARE(complain->isVisible(), complaint);
        // Row heights are fixed per cell class: 337 for the payer's offer cell and 140 for the
        // payee's receive cell.
        QCOMPARE(m_detail->tableView()->rectForRow({0, 0}).height(), keyType == 0 ? 337.0 : 140.0);
        // The section header reads 已完成 only when the child state is 2; every other state shows
        // 进行中.
        QCOMPARE(m_detail->headViewForSection(0)->stateLabel()->text(),
                 childState == 2 ? QStringLiteral("已完成") : QStringLiteral("进行中"));

        // processEvents lets the push happen. The page must carry the fixture's child id 70, the
        // test's side and a title that matches that side.
        state->click();
        QCoreApplication::processEvents();
        auto *page = qobject_cast<VLMAPayInfoViewController *>(m_nav->topViewController());
        QCOMPARE(bool(page), opensPayment);
        if (page) {
            QCOMPARE(page->orderChildId(), 70);
            QCOMPARE(qint64(page->type()), keyType);
            QCOMPARE(page->title(), keyType == 0 ? QStringLiteral("提供-打款详情") : QStringLiteral("获取-打款详情"));
        }
        // Under complaint the button stops answering, without a visible change.
        QCOMPARE(state->testAttribute(Qt::WA_TransparentForMouseEvents), childState == 3);
        QVERIFY(state->isEnabled());
    }

    // A child type with no payment side opens nothing, from the row or its button.
    void childTypeWithoutSide()
    {
        // A child of type 4 opens nothing, whether its row is tapped or its state button is
        // clicked. paySide rejects both 4 and -1.
        QJsonObject child = childFixture();
        child.insert("type", 4);
        QVERIFY(m_service.scriptReply("order/selectProvideDetailList", detailReply({child})));
        showDetail(7, 0);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        m_detail->tableView()->tapRow({0, 0});
        cell<VLMAOrderOfferCell>(0)->firstButton()->click();
        QCOMPARE(m_nav->topViewController(), m_detail.data());
        QVERIFY(!VLMAXOrderInfoViewModel::paySide(-1));
        QVERIFY(!VLMAXOrderInfoViewModel::paySide(4));
    }

    // A member's road through a matched order of the demo: copy, call, pay, complain.
    void detailEndToEnd()
    {
        // Relies on the demo data: the first providing order in state 1 is fully matched at
        // 5000/5000, so the progress bar is full.
        const qint64 orderId = demoOrder(QStringLiteral("order/selectProvideList"), 1);
        QVERIFY(orderId > 0);
        showDetail(orderId, 0);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QCOMPARE(m_detail->priceLabel()->text(), QStringLiteral("5000/5000"));
        QCOMPARE(m_detail->stateLabel()->text(), QStringLiteral("进行中"));
        QCOMPARE(m_detail->progressView()->value(), m_detail->progressView()->maximum());
        VLMAOrderInfoHeadView *head = m_detail->headViewForSection(0);
        QVERIFY(head);
        QCOMPARE(head->nickNameLabel()->text(), QStringLiteral("华仔(QX100002)"));
        QCOMPARE(head->priceLabel()->text(), QStringLiteral("-5000"));
        auto *row = cell<VLMAOrderOfferCell>(0);
        QVERIFY(row);
        QCOMPARE(row->bankNumber()->text(), QStringLiteral("卡号：6217-0000-1000-2233-446"));

        // Copy the Alipay account: the raw number, not the shown text.
        Pasteboard::setString(QString());
        QTest::mouseClick(row->alipayButton(), Qt::LeftButton);
        QCOMPARE(Pasteboard::string(), QStringLiteral("13800000002"));
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("复制成功"));

        // Call the counterpart, then the counterpart's parent.
        QTest::mouseClick(head->callButton(), Qt::LeftButton);
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("拨打电话"));
        QCOMPARE(alert->message(), DemoMember::second);
        QCOMPARE(alert->actionTitles(), QStringList({"取消", "拨打"}));
        QVERIFY(alert->triggerAction(QStringLiteral("拨打")));
        // Choosing 拨打 opens a tel: URL with the number. The second alert is cancelled, so the last
        // opened URL stays the first one, as the following check shows.
        QCOMPARE(UrlOpener::lastOpened(), QUrl(QStringLiteral("tel:") + DemoMember::second));
        QTest::mouseClick(row->callButton(), Qt::LeftButton);
        QVERIFY(AlertController::current());
        QCOMPARE(AlertController::current()->message(), DemoMember::active);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("取消")));
        QCOMPARE(UrlOpener::lastOpened(), QUrl(QStringLiteral("tel:") + DemoMember::second));

        // The state button goes on to the payment page; back, the detail asks again.
        QCOMPARE(row->firstButton()->text(), QStringLiteral("确认打款"));
        QTest::mouseClick(row->firstButton(), Qt::LeftButton);
        auto *page = qobject_cast<VLMAPayInfoViewController *>(m_nav->topViewController());
        QVERIFY(page);
        QCOMPARE(page->type(), PaySidePayer);
        QVERIFY(page->orderChildId() > 0);
        // The row is fetched again after the pop, because the detail may have replaced its cells
        // while reloading.
        m_nav->popViewController(false);
        QCoreApplication::processEvents();

        // The complaint button carries the child over to the complaint form.
        row = cell<VLMAOrderOfferCell>(0);
        QVERIFY(row->secondButton()->isVisible());
        QTest::mouseClick(row->secondButton(), Qt::LeftButton);
        auto *form = qobject_cast<VLMAComplaintViewController *>(m_nav->topViewController());
        QVERIFY(form);
        // The form receives the child's id, its state 0 and its type 0 from the detail.
        const VLMAComplaintViewController::OrderInfo child = form->orderInfo();
        QVERIFY(child.orderChildId > 0);
        QCOMPARE(child.childState, 0);
        QCOMPARE(child.type, 0);
    }

    // The demo's counterparts with one way to be paid: only that copy button shows.
    void oneWayToBePaid()
    {
        // Picks the demo order in state 5 worth 6000, which has three children with one payment
        // way each, in the order bank, Alipay, WeChat.
        const qint64 orderId = demoOrder(QStringLiteral("order/selectProvideList"), 5, 6000);
        QVERIFY(orderId > 0);
        showDetail(orderId, 0);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QCOMPARE(m_detail->viewModel()->count(), 3);
        QStringList shown;
        for (int s = 0; s < 3; ++s) {
            // Each section is scrolled into view first, because a cell that is off screen may not
            // exist. isVisibleTo checks visibility relative to the cell alone.
            m_detail->tableView()->scrollToRow({s, 0});
            QCoreApplication::processEvents();
            auto *row = cell<VLMAOrderOfferCell>(s);
            QVERIFY(row);
            QStringList buttons;
            if (row->bankButton()->isVisibleTo(row))
                buttons << "bank";
            if (row->alipayButton()->isVisibleTo(row))
                buttons << "alipay";
            if (row->WXButton()->isVisibleTo(row))
                buttons << "wx";
            shown << buttons.join('+');
        }
        QCOMPARE(shown, QStringList({"bank", "alipay", "wx"}));
    }

    // Back: pushed it pops; presented from a notification it closes its
    // stack; the mark is cleared either way, and a tap always does something.
    void backAction_data()
    {
        // marked stores "push" under the key "push", and unmarked stores an empty string. Every
        // row expects the mark to be empty afterwards and the detail to be destroyed.
        QTest::addColumn<bool>("presented");
        QTest::addColumn<bool>("marked");
        QTest::newRow("pushed") << false << false;
        QTest::newRow("pushed, stale mark") << false << true;
        QTest::newRow("presented with the mark") << true << true;
        QTest::newRow("presented without the mark") << true << false;
    }
    void backAction()
    {
        QFETCH(bool, presented);
        QFETCH(bool, marked);
        QVERIFY(m_service.scriptReply("order/selectProvideDetailList", detailReply({childFixture()})));
        UserDefaults::standard()->setObject(marked ? QStringLiteral("push") : QStringLiteral(""),
                                            QStringLiteral("push"));
        showDetail(7, 0, presented);
        QPointer<NavigationController> stack = m_detail->navigationController();
        QVERIFY(stack);
        // A presented stack has a presenting controller; the pushed stack is m_nav itself, which
        // has none.
        QCOMPARE(bool(stack->presentingViewController()), presented);
        m_detail->customBackAction();
        QCoreApplication::processEvents();
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("push")), QString());
        // m_detail is a QPointer, so it turns null once the screen is destroyed. QTRY_VERIFY keeps
        // polling until that happens.
        QTRY_VERIFY(!m_detail); // popped or dismissed, never left standing
        QVERIFY(m_nav->presentedViewController() == nullptr);
    }

    // An order notification reloads the detail on screen with its own key.
    void orderNotificationReloads()
    {
        // The first scripted reply serves the first load. The second reply, with child state 1, is
        // scripted after loading so that only the reload gets it.
        QVERIFY(m_service.scriptReply("order/selectProvideDetailList", detailReply({childFixture()}), 200, 1));
        QJsonObject later = childFixture();
        later.insert("childState", 1);
        showDetail(7, 0);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QVERIFY(m_service.scriptReply("order/selectProvideDetailList", detailReply({later})));
        NotificationCenter::defaultCenter()->post(QStringLiteral("kDidReceiveOrderRemoteNotification"));
        QTRY_COMPARE_WITH_TIMEOUT(m_detail->viewModel()->childStateForCell(0), 1, 5000);
        QCOMPARE(cell<VLMAOrderOfferCell>(0)->firstButton()->text(), QStringLiteral("已打款"));
    }

    // A notification that comes while a load is out: that load's answer is
    // older than the change, so the newest state shows, also after it came.
    void aReloadDuringALoadGetsTheNewestState()
    {
        // holdReply keeps the first answer (state 1) back. A held count of 1 shows the first load
        // is still waiting on it.
        const QString path = QStringLiteral("order/selectProvideDetailList");
        QJsonObject older = childFixture();
        older.insert("childState", 1);
        QVERIFY(m_service.holdReply(path, detailReply({older})));
        showDetail(7, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(path), 1, 5000);
        QJsonObject newest = childFixture();
        newest.insert("childState", 2);
        QVERIFY(m_service.scriptReply(path, detailReply({newest})));
        // The notification names order 7. The new load must show state 2 before the held answer is
        // released.
        NotificationCenter::defaultCenter()->post(QStringLiteral("kDidReceiveOrderRemoteNotification"), {},
                                                  {{QStringLiteral("taskId"), 7}});
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_detail->viewModel()->childStateForCell(0), 2, 5000);
        // After the older answer is released and answered, the state must still read 2, so the
        // late answer does not overwrite the newer one.
        QVERIFY(m_service.releaseHeld(path));
        QVERIFY(ScreenDriver::answered(path));
        QCOMPARE(m_detail->viewModel()->childStateForCell(0), 2);
    }

    void loadFailures_data()
    {
        // When offline, the phone loses its connection and the mask shows offline_0. A reply with
        // status 0 shows offline_1 instead. In both cases the mask stays attached.
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("maskImage");
        QTest::newRow("offline") << true << "offline_0";
        QTest::newRow("refused") << false << "offline_1";
    }
    void loadFailures()
    {
        QFETCH(bool, offline);
        QFETCH(QString, maskImage);
        if (offline)
            QVERIFY(m_phone.goOffline());
        else
            QVERIFY(m_service.scriptReply("order/selectProvideDetailList", {{"status", 0}, {"msg", "订单不存在"}}));
        showDetail(7, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_detail->maskView()->imageName(), maskImage, 5000);
        QVERIFY(m_detail->maskView()->superview());
    }

    // Receipt confirmed from the detail: sent once however often asked, the
    // service's answer shown, then the child's payment page; asked again, the
    // refusal shows and the detail stays. (Last: it settles a demo child.)
    void confirmReceiptFromTheDetail()
    {
        // Finds the lowest-id child in state 1 whose payee is member 1 and whose payee order has
        // type 1. The detail of that payee order is then shown on side 1.
        const qint64 childId = m_service
                                   .query("SELECT c.id FROM order_children c JOIN orders o ON o.id = c.payee_order_id "
                                          "WHERE c.payee_id = 1 AND c.state = 1 AND o.type = 1 ORDER BY c.id LIMIT 1")
                                   .toLongLong();
        QVERIFY2(childId > 0, "the demo holds a paid child to the first member");
        const qint64 orderId =
            m_service.query("SELECT payee_order_id FROM order_children WHERE id = ?", {childId}).toLongLong();
        showDetail(orderId, 1);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        int section = -1;
        // The child's section is found by its id. It stays -1 when the child is missing, and the
        // check below fails in that case.
        for (int s = 0; s < m_detail->viewModel()->count(); ++s)
            if (m_detail->viewModel()->orderChildIdForCell(s) == childId)
                section = s;
        QVERIFY(section >= 0);

        // Counts the messages of type 5 for this child. Exactly one more must appear after
        // confirming, which proves the request went out only once despite the two calls.
        const auto notices = [&] {
            return m_service.query("SELECT COUNT(*) FROM messages WHERE type = 5 AND task_id = ?", {childId}).toInt();
        };
        const int noticesBefore = notices();
        // The first call sets the confirming flag. The second call, made while the first is still
        // in flight, must not send again.
        m_detail->surePay(section);
        QVERIFY(m_detail->isConfirming());
        m_detail->surePay(section); // in flight: not sent again
        const auto page = [&] { return qobject_cast<VLMAPayInfoViewController *>(m_nav->topViewController()); };
        QTRY_VERIFY_WITH_TIMEOUT(page(), 5000);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("确认收款成功"));
        QCOMPARE(page()->orderChildId(), childId);
        QCOMPARE(page()->type(), PaySidePayee);
        // The service has moved the child to state 2 in its table.
        QCOMPARE(m_service.query("SELECT state FROM order_children WHERE id = ?", {childId}).toInt(), 2);
        QCOMPARE(notices(), noticesBefore + 1);

        m_nav->popViewController(false);
        QCoreApplication::processEvents();
        QTRY_COMPARE_WITH_TIMEOUT(m_detail->viewModel()->childStateForCell(section), 2, 5000);
        // Clearing the history makes the HUD status read below come only from the second
        // confirmation. That confirmation is refused, clears the flag and leaves the detail on
        // top.
        ProgressHUD::resetHistory();
        m_detail->surePay(section);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("该订单已确认过收款"), 5000);
        QVERIFY(!m_detail->isConfirming());
        QCOMPARE(m_nav->topViewController(), m_detail.data());
    }
};

// Creates the application and runs the slots in order. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOrderDetail)
#include "tst_orderdetail.moc"
