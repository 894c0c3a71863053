/*
 * Drives a member's finance screens end to end against the local service in m_service and the
 * simulated phone in m_phone: the finance tab, the bill list with its filter bar, a bill's detail,
 * the coupon and code stocks, and the transfer form. A UI test hands a new screen to show(), waits
 * for loaded(), then clicks, types and compares labels, view-model state and the ProgressHUD
 * history. Service replies can be scripted, held and released, and Clock can be fixed and advanced
 * so timeouts fire on exact steps. Some tests call view models and static helpers directly,
 * without a screen.
 */
#include "AlertController.h"
#include "BarButtonItem.h"
#include "Clock.h"
#include "KRSTLBillDetailAmountCell.h"
#include "KRSTLBillDetailCell.h"
#include "KRSTLBillDetailViewController.h"
#include "MemberSession.h"
#include "NavigationItem.h"
#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "ActivityIndicatorView.h"
#include "AppScreens.h"
#include "QXMaskView.h"
#include "MoneyText.h"
#include "QXNavigationController.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMFBillCell.h"
#include "VLMFBillFilterView.h"
#include "VLMFBillViewController.h"
#include "VLMFBillViewModel.h"
#include "VLMFinanceOfferStockViewController.h"
#include "VLMFinanceStockViewController.h"
#include "VLMFinanceStockViewModel.h"
#include "FinanceTexts.h"
#include "VLMFinanceViewController.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <QVariantAnimation>

// The finance tab, the bills and their detail, the stocks and the transfer,
// against the local service, driven as a member would.
class TestFinance : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;

    // Wraps the screen in a new navigation controller, installs that as the window's root and
    // processes pending events once, so the screen is shown and its first load is under way when
    // this returns. m_nav is a QPointer, so the helpers see null once the controller is gone.
    template <typename Screen>
    Screen *show(Screen *screen)
    {
        m_nav = new QXNavigationController(screen);
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        return screen;
    }

    // A screen counts as loaded once its mask view exists and has been taken out of the view
    // hierarchy. A null screen, or one without a mask view, is not loaded. The QTRY waits below
    // poll this.
    static bool loaded(QXBasicViewController *screen)
    {
        return screen && screen->maskView() && !screen->maskView()->superview();
    }

    // Null while the top controller is of another type or m_nav is gone, which lets QTRY waits
    // poll until a push lands.
    template <typename Screen>
    Screen *top() const
    {
        return m_nav ? qobject_cast<Screen *>(m_nav->topViewController()) : nullptr;
    }

    // Succeeds when the session's logIn yields a value; the phone selects the account.
    static bool logIn(const QString &phone) { return MemberSession::logIn(phone).has_value(); }

    // Answers the second-level password prompt. Only an alert with exactly that title is used: the
    // entry goes into its first text field and the confirm action is triggered. Returns false when
    // no such alert is current, so a QVERIFY around it also checks that the prompt appeared.
    static bool answerPrompt(const QString &entry)
    {
        AlertController *alert = AlertController::current();
        if (!alert || alert->title() != QStringLiteral("请输入二级密码"))
            return false;
        QTest::keyClicks(alert->textFields().value(0), entry);
        return alert->triggerAction(QStringLiteral("确定"));
    }

    // The bills the service holds for the first member under a filter (4: all).
    qint64 billCount(qint64 filter) const
    {
        return filter == 4 ? m_service.query("SELECT COUNT(*) FROM bills WHERE user_id = 1").toLongLong()
                           : m_service.query("SELECT COUNT(*) FROM bills WHERE user_id = 1 AND payStyle = ?", {filter})
                                 .toLongLong();
    }

private slots:
    void initTestCase()
    {
        // The suite is set up before the screens are registered; if this QVERIFY fails, the whole
        // suite stops.
        QVERIFY(setUpSuite());
        AppScreens::registerAll();
    }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }

    void cleanup()
    {
        tearDownTest();
        // filterBarStates turns animations on, so they are switched off again after every test.
        ViewController::setAnimationsEnabled(false);
    }

    // Money prints as a double with two decimals and one sign.
    void amountTexts_data()
    {
        QTest::addColumn<double>("money");
        QTest::addColumn<qint64>("symbol");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("detail");
        // Symbol 1 gives a plus and 0 a minus in both texts. The list puts the sign against the
        // digits, and the detail puts a space after it. Symbols -1 and -2 split: they print a plus
        // in the list but a minus in the detail. A negative amount prints its own minus once in
        // every form, whatever the symbol.
        QTest::newRow("large") << 1234567.89 << qint64(1) << "1234567.89"
                               << "+1234567.89"
                               << "+ 1234567.89";
        // 131072.01 carries cents that single precision cannot keep, so this row checks that the
        // amount reaches the text as a double.
        QTest::newRow("above single precision") << 131072.01 << qint64(0) << "131072.01"
                                                << "-131072.01"
                                                << "- 131072.01";
        QTest::newRow("zero") << 0.0 << qint64(1) << "0.00"
                              << "+0.00"
                              << "+ 0.00";
        QTest::newRow("symbol -1") << 12.3 << qint64(-1) << "12.30"
                                   << "+12.30"
                                   << "- 12.30";
        QTest::newRow("symbol -2") << 12.3 << qint64(-2) << "12.30"
                                   << "+12.30"
                                   << "- 12.30";
        QTest::newRow("negative amount, out") << -12.3 << qint64(0) << "-12.30"
                                              << "-12.30"
                                              << "- 12.30";
        QTest::newRow("negative amount, in") << -5.0 << qint64(1) << "-5.00"
                                             << "-5.00"
                                             << "- 5.00";
        // Exact halves go to the even cent, as "%.2f" prints them.
        QTest::newRow("half a cent, down to even") << 0.125 << qint64(1) << "0.12"
                                                   << "+0.12"
                                                   << "+ 0.12";
        QTest::newRow("half a cent, up to even") << 0.375 << qint64(1) << "0.38"
                                                 << "+0.38"
                                                 << "+ 0.38";
        QTest::newRow("half a cent, large") << 100.625 << qint64(0) << "100.62"
                                            << "-100.62"
                                            << "- 100.62";
        // A negative half also rounds to the even cent, -0.125 to -0.12, and the list and detail
        // forms keep that single minus.
        QTest::newRow("half a cent, negative") << -0.125 << qint64(0) << "-0.12"
                                               << "-0.12"
                                               << "- 0.12";
    }
    void amountTexts()
    {
        QFETCH(double, money);
        QFETCH(qint64, symbol);
        QFETCH(QString, plain);
        QFETCH(QString, list);
        QFETCH(QString, detail);
        QCOMPARE(MoneyText::yuan(money), plain);
        QCOMPARE(FinanceTexts::listAmount(symbol, money), list);
        QCOMPARE(FinanceTexts::detailAmount(symbol, money), detail);
    }

    // The transfer form's checks, in order, before anything is sent.
    void transferChecks_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("allCount");
        QTest::addColumn<QString>("refusal");
        // The rows trace the order of the checks. A count of 0 or below is treated like empty
        // input. A phone shorter than 11 digits is refused next. Then comes a count above what is
        // held (coupons for type 0, codes for type 1), and only after that the member's own phone.
        // The row with count 6 and the own phone shows the shortage wins. An empty refusal means
        // the form may go on, and asking for exactly what is held (5 of 5) passes.
        QTest::newRow("nothing typed") << qint64(0) << "" << qint64(0) << qint64(5) << "信息不能为空";
        QTest::newRow("count 0") << qint64(0) << DemoMember::second << qint64(0) << qint64(5) << "信息不能为空";
        QTest::newRow("count -5") << qint64(0) << DemoMember::second << qint64(-5) << qint64(5) << "信息不能为空";
        QTest::newRow("short phone") << qint64(0) << "1380000" << qint64(1) << qint64(5) << "请输入11位手机号码";
        QTest::newRow("more coupons than held")
            << qint64(0) << DemoMember::second << qint64(6) << qint64(5) << "您的提供券不足";
        QTest::newRow("more codes than held")
            << qint64(1) << DemoMember::second << qint64(4) << qint64(3) << "您的激活码不足";
        QTest::newRow("short stock before own phone")
            << qint64(0) << DemoMember::active << qint64(6) << qint64(5) << "您的提供券不足";
        QTest::newRow("own phone") << qint64(0) << DemoMember::active << qint64(1) << qint64(5) << "不能向自己转出提供券";
        QTest::newRow("own phone, codes")
            << qint64(1) << DemoMember::active << qint64(1) << qint64(3) << "不能向自己转出激活码";
        QTest::newRow("fine") << qint64(0) << DemoMember::second << qint64(5) << qint64(5) << "";
    }
    void transferChecks()
    {
        QFETCH(qint64, type);
        QFETCH(QString, phone);
        QFETCH(qint64, count);
        QFETCH(qint64, allCount);
        QFETCH(QString, refusal);
        // The last argument is the logged-in member's phone, which the own-phone check compares
        // against.
        QCOMPARE(VLMFinanceOfferStockViewController::refusalFor(type, phone, count, allCount, DemoMember::active),
                 refusal);
    }

    // A reply for a filter that is no longer chosen changes nothing.
    void staleFilterReply()
    {
        // applyReply's second argument is the type the request was made for. The view model starts
        // on type 0, takes a reply for 0, then switches to 1. A late reply still tagged 0 is then
        // Stale and leaves the single row with billId 1. A status 0 reply is Refused even for the
        // current type.
        VLMFBillViewModel vm(0);
        const QJsonObject principal{{"status", 1}, {"result", QJsonArray{QJsonObject{{"billId", 1}, {"payStyle", 0}}}}};
        QCOMPARE(vm.applyReply(principal, 0), VLMFBillViewModel::Outcome::Taken);
        vm.setType(1);
        const QJsonObject late{{"status", 1}, {"result", QJsonArray{QJsonObject{{"billId", 2}, {"payStyle", 0}}}}};
        QCOMPARE(vm.applyReply(late, 0), VLMFBillViewModel::Outcome::Stale);
        QCOMPARE(vm.numberOfRows(), 1);
        QCOMPARE(vm.billIdForCellAtRow(0), 1);
        QCOMPARE(vm.applyReply({{"status", 0}, {"msg", "no"}}, 1), VLMFBillViewModel::Outcome::Refused);
    }

    void financeTabFigures()
    {
        auto *tab = show(new VLMFinanceViewController);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(tab), 5000);
        // These figures come from the demo data the local service holds. The month's output
        // depends on the current date, so the test only checks that it ends in two zero decimals
        // and is not zero.
        QCOMPARE(tab->benjinLabel()->text(), QStringLiteral("50000.00元"));
        QCOMPARE(tab->lixiLabel()->text(), QStringLiteral("3000.00元"));
        QCOMPARE(tab->jiangjinLabel()->text(), QStringLiteral("2000.00元"));
        QCOMPARE(tab->stockCountLabel()->text(), QStringLiteral("提供券x5"));
        QCOMPARE(tab->activityCodeCount()->text(), QStringLiteral("激活码x3"));
        QVERIFY(tab->currentMonthOutputLabel()->text().endsWith(QStringLiteral(".00")));
        QVERIFY(tab->currentMonthOutputLabel()->text() != QStringLiteral("0.00"));

        // The interest row opens the interest bills with their button chosen.
        QTest::mouseClick(tab->findChild<QPushButton *>(QStringLiteral("balanceButton2")), Qt::LeftButton);
        auto *list = top<VLMFBillViewController>();
        QVERIFY(list);
        // The interest row opens the list with type 1, and its filter bar marks the button with
        // tag 2. For types 0 to 2 the tag is one above the type, as billsByFilter_data lists them,
        // and tag 4 stands for all.
        QCOMPARE(list->viewModel()->type(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list), 5000);
        list->filterBillsAction();
        QVERIFY(list->filterView()->buttonWithTag(2)->isChecked());
        // Popped without animation, so the tab is on top again for the next tap.
        m_nav->popViewController(false);

        // The coupon area opens the coupon stock.
        QTest::mouseClick(tab->offerStockView(), Qt::LeftButton);
        auto *stock = top<VLMFinanceStockViewController>();
        QVERIFY(stock);
        QCOMPARE(stock->type(), 0);
        QCOMPARE(stock->title(), QStringLiteral("提供券"));
    }

    // The coupon area opens the coupon stock while the page still loads: a
    // tap at that place on the window reaches it through the loading overlay.
    void couponAreaOpensWhileLoading()
    {
        // The finance page reply is scripted so the tab is still loading when the tap comes, with
        // the mask view on screen and its indicator running.
        QVERIFY(m_service.scriptReply("Wallet/financePage", {{"status", 1}, {"result", QJsonObject{}}}, 200, -1, 3000));
        auto *tab = show(new VLMFinanceViewController);
        QVERIFY(tab->maskView() && tab->maskView()->superview());
        QVERIFY(tab->maskView()->activityIndicator()->isAnimating());
        // The tap is sent to the window, at the centre of the coupon area in window coordinates,
        // rather than to the view itself. It therefore goes through the window's hit testing with
        // the overlay in place.
        const QPoint at = tab->offerStockView()->mapTo(m_phone.window(), tab->offerStockView()->rect().center());
        QTest::mouseClick(m_phone.window()->windowHandle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(top<VLMFinanceStockViewController>(), 1000);
        QCOMPARE(top<VLMFinanceStockViewController>()->type(), 0);
    }

    // Offline, the stock screen shows its no-network state after ten seconds,
    // and a further page says "网络不给力啊" after ten seconds.
    void stockOfflineSaysSoAfterTenSeconds()
    {
        QVERIFY(m_phone.goOffline());
        // Fixing the clock lets Clock::advance step time exactly. At 9999 ms the mask shows no
        // image yet; at 10000 ms it shows the offline picture.
        Clock::setFixedNow(QDateTime::currentDateTime());
        auto *stock = show(new VLMFinanceStockViewController(0));
        const int delay = VLMFinanceStockViewController::kOfflineDelayMs;
        QCOMPARE(delay, 10000);
        Clock::advance(delay - 1);
        QCOMPARE(stock->maskView()->imageName(), QString());
        Clock::advance(1);
        QCOMPARE(stock->maskView()->imageName(), QStringLiteral("offline_0"));

        // The HUD history is cleared first, so lastStatus reflects only what the further page
        // request shows. That request meets the same 10 s boundary.
        ProgressHUD::resetHistory();
        stock->refreshForPageData();
        Clock::advance(delay - 1);
        QVERIFY(ProgressHUD::lastStatus() != QStringLiteral("网络不给力啊"));
        Clock::advance(1);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力啊"));
    }

    // Leaving the transfer form while its request is on its way: the request
    // goes on and its answer shows; nothing else closes.
    void transferAnswerShowsAfterLeaving_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("msg");
        QTest::newRow("done") << 1 << QStringLiteral("转出成功");
        QTest::newRow("refused") << 0 << QStringLiteral("该手机号未注册");
    }
    void transferAnswerShowsAfterLeaving()
    {
        QFETCH(int, status);
        QFETCH(QString, msg);
        auto *stock = show(new VLMFinanceStockViewController(0));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(stock), 5000);
        // The transfer reply is scripted with the row's status and message, and the request is
        // still on its way when the form is popped.
        QVERIFY(m_service.scriptReply("user/shareTickettoUser", {{"status", status}, {"msg", msg}}, 200, 1, 800));
        QTest::mouseClick(stock->stockButton(), Qt::LeftButton);
        // Held in a QPointer so the form's deletion after the pop can be awaited with !form.
        QPointer<VLMFinanceOfferStockViewController> form(top<VLMFinanceOfferStockViewController>());
        QVERIFY(form);
        ScreenDriver::type(form->countField(), QStringLiteral("1"));
        ScreenDriver::type(form->phoneField(), DemoMember::second);
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        QVERIFY(answerPrompt(QStringLiteral("123456")));
        // The history is cleared after the prompt is answered and before leaving, so the status
        // awaited below can only come from the transfer's answer.
        ProgressHUD::resetHistory();
        m_nav->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(!form, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), msg, 5000);
        // Waiting past the answer, then checking that the stock screen is still on top, shows that
        // the answer closed nothing. This holds for both the done and the refused reply.
        QTest::qWait(1200);
        QCOMPARE(top<VLMFinanceStockViewController>(), stock);
    }

    // A refused page and a failure show their text and the no-network
    // picture, as offline does, with the network up; its reload button loads.
    void financeTabFailures_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << true << "系统维护中";
        QTest::newRow("transport failure") << false << "网络不给力哦";
    }
    void financeTabFailures()
    {
        QFETCH(bool, refused);
        QFETCH(QString, text);
        // A refused page carries its own msg, which the HUD shows. A raw 500 reply is a transport
        // failure and shows the fixed network text. Both leave the mask on screen with the offline
        // picture.
        if (refused)
            QVERIFY(m_service.scriptReply("Wallet/financePage", {{"status", 0}, {"msg", text}}));
        else
            QVERIFY(m_service.scriptRawReply("Wallet/financePage", 500, "down"));
        auto *tab = show(new VLMFinanceViewController);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), text, 5000);
        QCOMPARE(tab->maskView()->imageName(), QStringLiteral("offline_0"));
        QVERIFY(tab->maskView()->superview());

        // With the scripts cleared, the reload reaches the service's real page, whose principal is
        // 50000.00 as in financeTabFigures.
        QVERIFY(m_service.clearScriptedReplies());
        QPushButton *reload = tab->maskView()->reloadBtn();
        QVERIFY(reload && reload->isVisible());
        QTest::mouseClick(reload, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(tab), 5000);
        QCOMPARE(tab->benjinLabel()->text(), QStringLiteral("50000.00元"));
    }

    // Every filter, whole in one load and refreshed by pulling down, without
    // a load-more footer; the filter bar's states on the way.
    void billsByFilter_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<qint64>("filter");
        QTest::newRow("principal") << 1 << qint64(0);
        QTest::newRow("interest") << 2 << qint64(1);
        QTest::newRow("bonus") << 3 << qint64(2);
        QTest::newRow("all") << 4 << qint64(4);
    }
    void billsByFilter()
    {
        QFETCH(int, tag);
        QFETCH(qint64, filter);
        // The list starts on a type other than the one the row taps: type 0 for the all row, 4
        // otherwise. Tapping the button that is already chosen sends nothing (see
        // filterBarStates), so each row must switch filters to be measured.
        auto *list = show(VLMFBillViewController::initWithBillType(filter == 4 ? 0 : 4));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list), 5000);
        // The right item toggles the bar. Its title reads 收起 while the bar is shown and 筛选 once it
        // is hidden. A tap on a filter button hides the bar and sends the request, so the spinner
        // must be up at once.
        list->rightItem()->trigger();
        QCOMPARE(list->filterBarState(), VLMFBillViewController::FilterBarState::Shown);
        QCOMPARE(list->rightItem()->title(), QStringLiteral("收起"));
        QTest::mouseClick(list->filterView()->buttonWithTag(tag), Qt::LeftButton);
        QCOMPARE(list->filterBarState(), VLMFBillViewController::FilterBarState::Hidden);
        QCOMPARE(list->rightItem()->title(), QStringLiteral("筛选"));
        QVERIFY(ScreenDriver::spinnerShown());
        const qint64 expected = billCount(filter);
        // Pages elsewhere in these tests hold ten rows, so more than ten rows arriving in one
        // load, with no refresh footer, shows this list is not paged.
        QVERIFY2(expected > 10, "the demo holds more than a screen of each filter");
        // Waits until the row count equals the service's count and the HUD is gone. Each row must
        // then carry the chosen payStyle, unless the filter is all.
        QTRY_VERIFY_WITH_TIMEOUT(list->viewModel()->numberOfRows() == expected && !ProgressHUD::isVisible(), 5000);
        QVERIFY(!list->tableView()->refreshFooter());
        for (const VLMFBill &bill : list->viewModel()->dataArray())
            QVERIFY(filter == 4 || bill.payStyle == filter);
        // A pull asks again and ends with the same bills, none twice.
        list->tableView()->refreshHeader()->beginRefreshing();
        QTRY_VERIFY_WITH_TIMEOUT(!list->tableView()->refreshHeader()->isRefreshing(), 5000);
        QCOMPARE(list->viewModel()->numberOfRows(), expected);
        // A bill opens its detail, with the row's amount.
        list->tableView()->scrollToRow({0, 3});
        QCoreApplication::processEvents();
        const QString amount = list->viewModel()->amountForCellAtRow(3);
        list->didSelectRow(list->tableView(), {0, 3});
        auto *detail = top<KRSTLBillDetailViewController>();
        QVERIFY(detail);
        QTRY_VERIFY_WITH_TIMEOUT(detail->bill().has_value(), 5000);
        auto *price = qobject_cast<KRSTLBillDetailAmountCell *>(detail->tableView()->cellForRow({0, 0}));
        QVERIFY(price);
        // The detail puts a space after the sign, as in amountTexts, so removing spaces turns +
        // 12.30 into the list's +12.30.
        QCOMPARE(price->priceLabel()->text().remove(QLatin1Char(' ')), amount);
        auto *number = qobject_cast<KRSTLBillDetailCell *>(detail->tableView()->cellForRow({0, 4}));
        // Row 4 of the detail is the order number, whose value starts with ZD. Going back returns
        // to this list.
        QCOMPARE(number->titleLabel()->text(), QStringLiteral("订单编号"));
        QVERIFY(number->contentLabel()->text().startsWith(QStringLiteral("ZD")));
        detail->customBackAction();
        QCOMPARE(top<VLMFBillViewController>(), list);
    }

    // Choosing the selected button sends nothing; "收起" hides without a request;
    // "筛选" during the hide animation shows the bar again.
    void filterBarStates()
    {
        // Built with type 4, so the all button is already chosen. Tapping it keeps the bar shown
        // and asks nothing. The following action only hides the bar: no spinner appears and the
        // back view is hidden.
        auto *list = show(VLMFBillViewController::initWithBillType(4));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list), 5000);
        list->filterBillsAction();
        ProgressHUD::resetHistory();
        QTest::mouseClick(list->filterView()->buttonWithTag(4), Qt::LeftButton);
        QCOMPARE(list->filterBarState(), VLMFBillViewController::FilterBarState::Shown);
        list->filterBillsAction();
        QCOMPARE(list->filterBarState(), VLMFBillViewController::FilterBarState::Hidden);
        QVERIFY(!ScreenDriver::spinnerShown());
        QVERIFY(list->backView()->isHidden());

        // With animations on, the bar passes through Showing and Hiding, and once shown it sits at
        // y 0.
        ViewController::setAnimationsEnabled(true);
        list->filterBillsAction();
        QCOMPARE(list->filterBarState(), VLMFBillViewController::FilterBarState::Showing);
        QTRY_COMPARE_WITH_TIMEOUT(list->filterBarState(), VLMFBillViewController::FilterBarState::Shown, 2000);
        QCOMPARE(list->filterView()->y(), 0);
        list->filterBillsAction();
        QCOMPARE(list->filterBarState(), VLMFBillViewController::FilterBarState::Hiding);
        // Waits until the hide has moved the bar more than 4 pixels up, so the next action
        // interrupts it midway. That action turns the bar back to Showing at once, with the title
        // 收起 and the back view visible, and the animation ends in Shown.
        QTRY_VERIFY_WITH_TIMEOUT(list->filterView()->y() < -4, 2000);
        list->filterBillsAction();
        QCOMPARE(list->filterBarState(), VLMFBillViewController::FilterBarState::Showing);
        QCOMPARE(list->rightItem()->title(), QStringLiteral("收起"));
        QVERIFY(!list->backView()->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(list->filterBarState(), VLMFBillViewController::FilterBarState::Shown, 2000);
    }

    // Quick taps: the list ends with the bills of the last button only.
    void quickFilterTaps()
    {
        auto *list = show(VLMFBillViewController::initWithBillType(4));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list), 5000);
        // The first filter's reply is held until the second filter's list is shown.
        QVERIFY(m_service.holdReply(
            "bill/selectBill",
            {{"status", 1}, {"result", QJsonArray{QJsonObject{{"billId", 9}, {"payStyle", 0}, {"money", 1}}}}}));
        // The held reply is a canned principal row, billId 9 with payStyle 0. The first tap, tag
        // 1, asks for type 0. heldCount confirms that request reached the service before the
        // second tap, tag 3, asks for type 2.
        list->filterBillsAction();
        QTest::mouseClick(list->filterView()->buttonWithTag(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount("bill/selectBill"), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(list->filterBarState(), VLMFBillViewController::FilterBarState::Hidden, 5000);
        list->filterBillsAction();
        QTest::mouseClick(list->filterView()->buttonWithTag(3), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressHUD::isVisible() && list->viewModel()->numberOfRows() > 0, 5000);
        // The held reply is released only after type 2's rows are shown, and ScreenDriver must
        // report it answered. The type stays 2 and every row keeps payStyle 2, so the late type 0
        // reply was dropped rather than merged.
        QVERIFY(m_service.releaseHeld("bill/selectBill"));
        QVERIFY(ScreenDriver::answered("bill/selectBill"));
        QCOMPARE(list->viewModel()->type(), 2);
        for (const VLMFBill &bill : list->viewModel()->dataArray())
            QCOMPARE(bill.payStyle, 2);
    }

    // The paged list of every bill: the page after the rows held, its rows
    // appended; a page without rows says there is no more; a page asked
    // before the list was loaded anew is not appended to the new list.
    void loadMorePages_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("page");
        // The next page counts a partly held page as a whole one and adds one: 10 held give page
        // 2, 13 held give ceil(13/10)+1 = 3, and none held give page 1.
        QTest::newRow("a full page held") << 10 << 2;
        QTest::newRow("part of a page held") << 13 << 3;
        QTest::newRow("nothing held") << 0 << 1;
    }
    void loadMorePages()
    {
        QFETCH(int, held);
        QFETCH(int, page);
        VLMFBillViewModel vm(4);
        QJsonArray rows;
        // Fake rows take ids -1, -2 and so on in order, which the expected list rebuilds below.
        for (int i = 0; i < held; ++i)
            rows.append(QJsonObject{{"billId", -1 - i}});
        QCOMPARE(vm.applyReply({{"status", 1}, {"result", rows}}, 4), VLMFBillViewModel::Outcome::Taken);
        QCOMPARE(vm.nextPage(), page);

        int told = 0;
        // Success adds 1 and failure adds 100, so told equal to 1 means exactly one success and no
        // failure.
        vm.loadMoreDataSuccess([&](QXBasicViewModel *) { ++told; }, [&](const QString &) { told += 100; });
        QTRY_COMPARE_WITH_TIMEOUT(told, 1, 5000);
        QList<qint64> expected;
        for (int i = 0; i < held; ++i)
            expected.append(-1 - i);
        // The expected rows are the held ones followed by the service's page: ten bills of user 1,
        // newest first by created_at and then id, skipping (page - 1) * 10. With 13 held and page
        // 3, the query skips 20 and appends bills 21 to 30 in that order.
        const QVariant ids = m_service.query("SELECT group_concat(id) FROM (SELECT id FROM bills WHERE user_id = 1 "
                                             "ORDER BY created_at DESC, id DESC LIMIT 10 OFFSET ?)",
                                             {(page - 1) * 10});
        for (const QString &id : ids.toString().split(','))
            expected.append(id.toLongLong());
        QList<qint64> now;
        for (const VLMFBill &bill : vm.dataArray())
            now.append(bill.billId);
        QCOMPARE(now, expected);
        QVERIFY(!vm.isNOData());

        // Past the last bill: nothing appended, no more data.
        QJsonArray many;
        // Ten more held rows than the service has bills, so the next page starts past the last
        // bill. It comes back empty, nothing is appended, told reaches 2 and the model reports no
        // more data.
        for (int i = 0; i < billCount(4) + 10; ++i)
            many.append(QJsonObject{{"billId", -1 - i}});
        vm.applyReply({{"status", 1}, {"result", many}}, 4);
        vm.loadMoreDataSuccess([&](QXBasicViewModel *) { ++told; }, [&](const QString &) { told += 100; });
        QTRY_COMPARE_WITH_TIMEOUT(told, 2, 5000);
        QCOMPARE(vm.numberOfRows(), many.size());
        QVERIFY(vm.isNOData());
        // A page that comes after the list was loaded anew is dropped.
        vm.loadMoreDataSuccess([&](QXBasicViewModel *) { ++told; }, [&](const QString &) { told += 100; });
        vm.applyReply({{"status", 1}, {"result", QJsonArray{}}}, 4);
        QTest::qWait(300);
        QCOMPARE(told, 2);
        QCOMPARE(vm.numberOfRows(), 0);
        QVERIFY(!vm.isNOData());
    }

    // Offline at the load: the no-network state at once; the indicator and
    // the progress overlay go 10 s later. An offline pull ends at once.
    void offlineAtLoad()
    {
        // Offline from the start, the list shows the offline picture at once. A HUD is put up by
        // hand so its removal can be seen. The HUD and the network activity indicator stay until
        // one millisecond before kOfflineNoticeMs and go at that mark, while the picture stays.
        QVERIFY(m_phone.goOffline());
        Clock::setFixedNow(QDateTime::currentDateTime());
        auto *list = show(VLMFBillViewController::initWithBillType(4));
        ProgressHUD::show(); // a spinner on screen meanwhile
        QCOMPARE(list->maskView()->imageName(), QStringLiteral("offline_0"));
        PhoneApplication *app = PhoneApplication::shared();
        QVERIFY(app->networkActivityIndicatorVisible());
        Clock::advance(VLMFBillViewController::kOfflineNoticeMs - 1);
        QVERIFY(app->networkActivityIndicatorVisible());
        QVERIFY(ProgressHUD::isVisible());
        Clock::advance(1);
        QVERIFY(!app->networkActivityIndicatorVisible());
        QVERIFY(!ProgressHUD::isVisible());
        QCOMPARE(list->maskView()->imageName(), QStringLiteral("offline_0"));

        // A pull while offline is already over when beginRefreshing returns.
        RefreshHeader *header = list->tableView()->refreshHeader();
        header->beginRefreshing();
        QVERIFY(!header->isRefreshing());
    }

    // The detail shows the cents of the row that opened it, whatever the size.
    void detailCents()
    {
        // The scripted detail holds the large amount from amountTexts with symbol 1, so the price
        // must read + 1234567.89 to the cent. State 2 gives the 冻结中 label, and with type 7 and
        // payStyle 9, rows 1 and 2 stay empty.
        QVERIFY(m_service.scriptReply("bill/billDetail", {{"status", 1},
                                                          {"result", QJsonObject{{"money", 1234567.89},
                                                                                 {"symbol", 1},
                                                                                 {"state", 2},
                                                                                 {"type", 7},
                                                                                 {"payStyle", 9},
                                                                                 {"billNo", "ZD1"}}}}));
        auto *detail = new KRSTLBillDetailViewController;
        detail->setBillId(1);
        show(detail);
        QTRY_VERIFY_WITH_TIMEOUT(detail->bill().has_value(), 5000);
        auto *price = qobject_cast<KRSTLBillDetailAmountCell *>(detail->tableView()->cellForRow({0, 0}));
        QCOMPARE(price->priceLabel()->text(), QStringLiteral("+ 1234567.89"));
        QCOMPARE(price->stateLabel()->text(), QStringLiteral("冻结中"));
        for (int row : {1, 2})
            QCOMPARE(
                qobject_cast<KRSTLBillDetailCell *>(detail->tableView()->cellForRow({0, row}))->contentLabel()->text(),
                QString());
    }

    // Back from a detail: a presented one closes its presented stack, a pushed
    // one pops, with or without the notification's mark, which is cleared.
    void detailBack_data()
    {
        QTest::addColumn<bool>("presented");
        QTest::addColumn<bool>("marked");
        QTest::newRow("presented by a notification") << true << true;
        QTest::newRow("presented, no mark") << true << false;
        QTest::newRow("pushed, stale mark") << false << true;
        QTest::newRow("pushed") << false << false;
    }
    void detailBack()
    {
        QFETCH(bool, presented);
        QFETCH(bool, marked);
        auto *list = show(VLMFBillViewController::initWithBillType(4));
        auto *detail = new KRSTLBillDetailViewController;
        detail->setBillId(1);
        // The push key holds push when marked and an empty string otherwise. After going back, it
        // must read empty in all four rows.
        UserDefaults::standard()->setObject(marked ? QStringLiteral("push") : QString(), QStringLiteral("push"));
        QPointer<QXNavigationController> presentedNav;
        if (presented) {
            // When presented, the detail sits in its own navigation controller, shown modally over
            // the list, and going back must close that whole controller. When pushed, going back
            // must pop to the list.
            presentedNav = new QXNavigationController(detail);
            list->presentViewController(presentedNav, false);
        } else {
            m_nav->pushViewController(detail, false);
        }
        QCoreApplication::processEvents();
        detail->customBackAction();
        // The presented controller counts as closed once it is deleted or no longer visible.
        if (presented)
            QTRY_VERIFY_WITH_TIMEOUT(!presentedNav || !presentedNav->isVisible(), 3000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(top<VLMFBillViewController>(), list, 3000);
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("push")), QString());
    }

    // Both stocks page by page; codes show their state and time.
    void stocksPageByPage()
    {
        auto *codes = show(new VLMFinanceStockViewController(1));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(codes), 5000);
        // Type 1 is the code stock. The label shows the 3 codes held, the header's highlighted
        // total is 23, and the first load brings one page of 10.
        QCOMPARE(codes->stockCountLabel()->text(), QStringLiteral("3张"));
        QVERIFY(codes->stockButton()->isEnabled());
        QVERIFY(codes->headerText().startsWith(
            QStringLiteral("共有: <span style=\"color: rgb(255, 81, 1);\">23</span>张")));
        QCOMPARE(codes->viewModel()->numberOfRows(), 10);
        RefreshFooter *footer = codes->tableView()->refreshFooter();
        // Each pull must end with the footer at NoMoreData or with more rows than before. A pull
        // that does neither fails the QVERIFY, which also ends the loop. The 23 codes take pages
        // of 10, 10 and 3.
        while (footer->state() != RefreshFooter::State::NoMoreData) {
            const int before = codes->viewModel()->numberOfRows();
            footer->beginRefreshing();
            QTRY_VERIFY_WITH_TIMEOUT(!footer->isRefreshing(), 5000);
            QVERIFY(footer->state() == RefreshFooter::State::NoMoreData || codes->viewModel()->numberOfRows() > before);
        }
        QCOMPARE(codes->viewModel()->numberOfRows(), 23);
        for (int row = 0; row < 23; ++row) {
            const QString state = codes->viewModel()->stateStringForCellInRow(row);
            QVERIFY(state == QStringLiteral("已使用") || state == QStringLiteral("未使用"));
            // Every state must be one of the two texts, and every time must have 19 characters,
            // the length of yyyy-MM-dd HH:mm:ss.
            QCOMPARE(codes->viewModel()->timeStringForCellInRow(row).size(), 19);
        }
    }

    // A partly held page counts as a whole one: with 15 rows held (a first
    // page longer than ten) the next pull asks for page 3, which holds the
    // service's codes 21 to 23, not page 2 again.
    void stockNextPageAfterFifteenRows()
    {
        QJsonArray fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen.append(QJsonObject{{"number", QStringLiteral("HELD%1").arg(i)},
                                       {"createTime", "2026-12-01 08:00:00"},
                                       {"state", 0}});
        // The first page is scripted as 15 HELD rows with count 3 and countSum 23. The scripts are
        // cleared once those rows are shown, so the pull reaches the service.
        QVERIFY(m_service.scriptReply(
            "user/findUserShareTicket",
            {{"status", 1}, {"result", QJsonObject{{"codeList", fifteen}, {"count", 3}, {"countSum", 23}}}}));
        auto *codes = show(new VLMFinanceStockViewController(1));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(codes) && codes->viewModel()->numberOfRows() == 15, 5000);
        QVERIFY(m_service.clearScriptedReplies());

        RefreshFooter *footer = codes->tableView()->refreshFooter();
        footer->beginRefreshing();
        QTRY_VERIFY_WITH_TIMEOUT(!footer->isRefreshing(), 5000);
        // 15 + 3 = 18 rows, and since page 3 still returned rows, the footer has not reached
        // NoMoreData.
        QCOMPARE(codes->viewModel()->numberOfRows(), 18);
        QVERIFY(footer->state() != RefreshFooter::State::NoMoreData);
        for (int row = 15; row < 18; ++row)
            QVERIFY(!codes->viewModel()->activityCodeForCellInRow(row).startsWith(QStringLiteral("HELD")));
    }

    // A transfer to another member with the second-level password, and both stocks after it.
    void transferCoupons()
    {
        // The second member's coupon count is read first. Then the active member transfers 2, and
        // the second member's count is read again.
        QVERIFY(logIn(DemoMember::second));
        auto *theirs = show(new VLMFinanceStockViewController(0));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(theirs), 5000);
        const qint64 before = theirs->viewModel()->count();

        QVERIFY(logIn(DemoMember::active));
        auto *stock = show(new VLMFinanceStockViewController(0));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(stock), 5000);
        const qint64 mine = stock->viewModel()->count();
        QTest::mouseClick(stock->stockButton(), Qt::LeftButton);
        auto *form = top<VLMFinanceOfferStockViewController>();
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("提供券转出"));
        ScreenDriver::type(form->countField(), QStringLiteral("2"));
        // Thirteen digits are typed, and the field must end up holding exactly DemoMember::second,
        // so the extra digits are dropped.
        ScreenDriver::type(form->phoneField(), QStringLiteral("1380000000299"));
        QCOMPARE(form->phoneField()->text(), DemoMember::second);
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        QVERIFY(answerPrompt(QStringLiteral("123456")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("转出成功"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(top<VLMFinanceStockViewController>(), stock, 3000);
        // After success the form closes back to the stock screen, whose count label drops by the 2
        // sent.
        QTRY_COMPARE_WITH_TIMEOUT(stock->stockCountLabel()->text(), QStringLiteral("%1张").arg(mine - 2), 5000);

        QVERIFY(logIn(DemoMember::second));
        auto *after = show(new VLMFinanceStockViewController(0));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(after), 5000);
        QCOMPARE(after->viewModel()->count(), before + 2);
        // The second member's newest row is the income from the active member.
        QCOMPARE(after->viewModel()->typeStringForCellInRow(0), QStringLiteral("收入"));
        QCOMPARE(after->viewModel()->phoneForCellInRow(0), DemoMember::active);
        // The session is left on the active member again.
        QVERIFY(logIn(DemoMember::active));
    }

    // Refusals: the form's own before anything is sent, the service's after the password.
    void transferRefusals_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("msg");
        QTest::newRow("count 0") << "0"
                                 << DemoMember::second << false << "信息不能为空";
        // The count and the phone take digits only: letters never reach the form.
        QTest::newRow("count in letters") << "abc"
                                          << DemoMember::second << false << "信息不能为空";
        // Non-digits are dropped as they are typed. abc leaves an empty count, refused like 0.
        // 1390000x0009 becomes 13900000009, 11 digits that pass the form and reach the service,
        // which refuses the unknown number after the password. sent marks the rows that get that
        // far.
        QTest::newRow("phone with letters") << "1"
                                            << "1390000x0009" << true << "该手机号未注册";
        QTest::newRow("more than the stock") << "99"
                                             << DemoMember::second << false << "您的提供券不足";
        QTest::newRow("own phone") << "1"
                                   << DemoMember::active << false << "不能向自己转出提供券";
        QTest::newRow("unknown phone") << "1"
                                       << "13900000009" << true << "该手机号未注册";
    }
    void transferRefusals()
    {
        QFETCH(QString, count);
        QFETCH(QString, phone);
        QFETCH(bool, sent);
        QFETCH(QString, msg);
        auto *stock = show(new VLMFinanceStockViewController(0));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(stock), 5000);
        QTest::mouseClick(stock->stockButton(), Qt::LeftButton);
        auto *form = top<VLMFinanceOfferStockViewController>();
        QVERIFY(form);
        ScreenDriver::type(form->countField(), count);
        ScreenDriver::type(form->phoneField(), phone);
        // Each field must hold the typed text without its non-digits.
        static const QRegularExpression notDigits(QStringLiteral("[^0-9]"));
        QCOMPARE(form->countField()->text(), QString(count).remove(notDigits));
        QCOMPARE(form->phoneField()->text(), QString(phone).remove(notDigits));
        ProgressHUD::resetHistory();
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        // A sent row must show the password prompt, which is then answered. A form refusal must
        // show no alert at all.
        if (sent)
            QVERIFY(answerPrompt(QStringLiteral("123456")));
        else
            QVERIFY(!AlertController::current());
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), msg, 5000);
        // The spinner shows only when a request went out, and the form stays on top either way.
        QCOMPARE(ScreenDriver::spinnerShown(), sent);
        QCOMPARE(top<VLMFinanceOfferStockViewController>(), form);
    }

    // A member number longer than the service takes is refused on the form,
    // by the field's name, before the password is asked.
    void transferMemberNumberTooLong()
    {
        auto *stock = show(new VLMFinanceStockViewController(0));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(stock), 5000);
        QTest::mouseClick(stock->stockButton(), Qt::LeftButton);
        auto *form = top<VLMFinanceOfferStockViewController>();
        QVERIFY(form);
        ScreenDriver::type(form->countField(), QStringLiteral("1"));
        ScreenDriver::type(form->phoneField(), DemoMember::second);
        // 33 characters, one over the 32 the refusal names. The form refuses it by field name and
        // shows no prompt. A valid member number then gets through to the prompt.
        ScreenDriver::type(form->codeField(), QString(33, 'Q'));
        ProgressHUD::resetHistory();
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("会员编号最多32位"));
        QVERIFY(!AlertController::current());
        ScreenDriver::type(form->codeField(), QStringLiteral("QX100002"));
        QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        QVERIFY(AlertController::current());
    }

    // A member without coupons sees 0 and a transfer button that does nothing.
    void emptyStock()
    {
        // An empty record list with a ticket count of 0: the label reads 0张, the transfer button
        // is disabled, and a click on it pushes nothing.
        QVERIFY(m_service.scriptReply(
            "user/findUserShareTicket",
            {{"status", 1}, {"result", QJsonObject{{"recordList", QJsonArray{}}, {"ticketCount", 0}}}}));
        auto *stock = show(new VLMFinanceStockViewController(0));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(stock), 5000);
        QCOMPARE(stock->stockCountLabel()->text(), QStringLiteral("0张"));
        QVERIFY(!stock->stockButton()->isEnabled());
        QTest::mouseClick(stock->stockButton(), Qt::LeftButton);
        QCOMPARE(top<VLMFinanceStockViewController>(), stock);
    }
};

// A full application main, since these tests create widgets and windows.
QTEST_MAIN(TestFinance)
#include "tst_finance.moc"
