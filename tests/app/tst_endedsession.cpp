// A session the service has ended (a negative status) leads back to login
// from every screen's first load and main action: the re-login alert with the
// service's words, and its "确定" shows the login screen. Nothing on the way
// passes for an answer: no success, no empty list, no popup.

#include "AlertController.h"
#include "AppScreens.h"
#include "Clock.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "QXEmptyCell.h"
#include "QXNavigationController.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "VLMABaseInfoCell.h"
#include "VLMAEditUserInfoViewController.h"
#include "VLMAMsgViewController.h"
#include "VLMAMsgViewModel.h"
#include "VLMArchiveViewController.h"
#include "VLMHCompetitionOrderCell.h"
#include "VLMHKnockViewController.h"
#include "VLMHKnockViewModel.h"
#include "VLMHSignInViewController.h"
#include "VLMLoginViewController.h"
#include "VLMUserManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// What the member does once the screen has loaded; false when the screen
// offers no way to do it.
using Act = std::function<bool(ViewController *screen, qint64 userId)>;

struct Case
{
    const char *name;
    const char *screen;
    QVariantMap args;
    // The request that gets the negative status.
    const char *path;
    // Empty: the path is the screen's first load. Else the main action, done
    // after a real first load.
    Act act = {};
    // The opener starts the screen's load (the customer-service page).
    bool openerLoads = false;
};

bool grab(ViewController *screen, qint64 userId)
{
    auto *list = qobject_cast<VLMHKnockViewController *>(screen);
    if (!list || !QTest::qWaitFor([list] { return list->viewModel()->numberOfSection() > 0; }, 5000))
        return false;
    VLMHKnockViewModel *vm = list->viewModel();
    int target = 0;
    while (target < vm->numberOfSection() && vm->billAt(target).userA == userId)
        ++target;
    if (target == vm->numberOfSection())
        return false;
    list->tableView()->scrollToRow({target, 0});
    QCoreApplication::processEvents();
    auto *cell = qobject_cast<VLMHCompetitionOrderCell *>(list->tableView()->cellForRow({target, 0}));
    if (!cell)
        return false;
    QTest::mouseClick(cell->robButton(), Qt::LeftButton);
    return true;
}

bool signIn(ViewController *screen, qint64)
{
    auto *signIn = qobject_cast<VLMHSignInViewController *>(screen);
    if (!signIn || !QTest::qWaitFor([signIn] { return signIn->signButton()->isEnabled(); }, 5000))
        return false;
    QTest::mouseClick(signIn->signButton(), Qt::LeftButton);
    return true;
}

bool editArchive(ViewController *screen, qint64)
{
    auto *archive = qobject_cast<VLMArchiveViewController *>(screen);
    if (!archive)
        return false;
    archive->tableView()->scrollToRow({3, 0});
    QCoreApplication::processEvents();
    auto *cell = qobject_cast<VLMABaseInfoCell *>(archive->tableView()->cellForRow({3, 0}));
    if (!cell)
        return false;
    QTest::mouseClick(cell->detailBtn(), Qt::LeftButton);
    AlertController *alert = AlertController::current();
    if (!alert || alert->textFields().isEmpty())
        return false;
    alert->textFields().constFirst()->setText(QStringLiteral("新昵称"));
    return alert->triggerAction(QStringLiteral("确定"));
}

bool renameInProfile(ViewController *screen, qint64)
{
    auto *profile = qobject_cast<VLMAEditUserInfoViewController *>(screen);
    if (!profile)
        return false;
    profile->tableView()->tapRow({0, 2});
    AlertController *alert = AlertController::current();
    if (!alert || alert->textFields().isEmpty())
        return false;
    alert->textFields().constFirst()->setText(QStringLiteral("新昵称"));
    return alert->triggerAction(QStringLiteral("确定"));
}

bool deleteMessage(ViewController *screen, qint64)
{
    auto *list = qobject_cast<VLMAMsgViewController *>(screen);
    if (!list || !QTest::qWaitFor([list] { return list->viewModel()->dataCount() > 0; }, 5000))
        return false;
    list->deleteMsg(list->viewModel()->messageIdInSection(0));
    AlertController *confirm = AlertController::current();
    return confirm && confirm->triggerAction(QStringLiteral("确定"));
}

const QList<Case> &cases()
{
    static const QList<Case> all{
        {"grab list", ScreenName::GrabList, {}, "order/selectGainOrder"},
        {"account tab badges", ScreenName::AccountTab, {}, "order/findOrderCount"},
        {"provide list", ScreenName::AccountTab, {}, "order/selectProvideList"},
        {"order detail",
         ScreenName::OrderDetail,
         {{ScreenArg::orderId, 1}, {ScreenArg::type, 0}},
         "order/selectProvideDetailList"},
        {"payment page",
         ScreenName::PaymentPage,
         {{ScreenArg::orderChildId, 1}, {ScreenArg::type, 0}},
         "order/payMoneyPage"},
        {"home tab", ScreenName::HomeTab, {}, "artical/selectTopArticle"},
        {"message list", ScreenName::MessageList, {}, "message/selectByPrimaryKey"},
        {"stock list", ScreenName::Stock, {{ScreenArg::type, 1}}, "user/findUserShareTicket"},
        {"finance tab", ScreenName::FinanceTab, {}, "Wallet/financePage"},
        {"bill list", ScreenName::BillList, {}, "bill/selectBill"},
        {"bill detail", ScreenName::BillDetail, {{ScreenArg::billId, 1}}, "bill/billDetail"},
        {"team", ScreenName::Team, {}, "team/selectTeam"},
        {"invitation", ScreenName::Invite, {}, "user/shareCode"},
        {"sign-in", ScreenName::SignIn, {}, "sign/userSignTime"},
        {"provide form", ScreenName::ProvideForm, {}, "order/judgeFirst"},
        {"get form", ScreenName::GetForm, {}, "Wallet/selectByPrimaryKey"},
        {"customer service", ScreenName::CustomerService, {{ScreenArg::shopId, 1}}, "shop/findShopByShopId", {}, true},
        {"grab", ScreenName::GrabList, {}, "order/gainOrder", grab},
        {"sign in today", ScreenName::SignIn, {}, "sign//insertOneSign", signIn},
        {"archive edit", ScreenName::ArchiveTab, {}, "user/UpdateUserNickName", editArchive},
        {"profile rename", ScreenName::ProfileEdit, {}, "user/UpdateUserNickName", renameInProfile},
        {"message delete", ScreenName::MessageList, {}, "message/delMessById", deleteMessage},
    };
    return all;
}

} // namespace

class TestEndedSession : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;

public:
    // Each case ends the session on this phone: the member logs in anew.
    TestEndedSession()
        : ScreenSuite({.logInBeforeEachTest = true})
    {
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        AppScreens::registerAll();
    }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }
    void cleanup() { tearDownTest(); }

    void leadsToLogin_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }
    void leadsToLogin()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        const QString msg = QStringLiteral("登录已失效，请重新登录");
        const QJsonObject ended{{QStringLiteral("status"), -1}, {QStringLiteral("msg"), msg}};
        if (!c.act)
            QVERIFY(m_service.scriptReply(QString::fromLatin1(c.path), ended));
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        ProgressHUD::resetHistory();

        QPointer<ViewController> screen = ScreenRegistry::shared()->create(c.screen, c.args);
        QVERIFY(screen);
        m_nav = new QXNavigationController(screen);
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        if (c.openerLoads)
            QVERIFY(QMetaObject::invokeMethod(screen, "startRequest"));
        if (c.act) {
            QVERIFY(m_service.scriptReply(QString::fromLatin1(c.path), ended));
            QVERIFY(c.act(screen, m_userId));
        }

        // The alert comes a second after the answer, on the screen's clock;
        // a screen's own notice (the invitation's) may be up as well.
        const auto reLoginAlerts = [] {
            QList<AlertController *> found;
            for (AlertController *alert : AlertController::visibleAlerts()) {
                if (alert->objectName() == QLatin1String("reLoginAlert"))
                    found << alert;
            }
            return found;
        };
        // Alerts come one at a time: the member closes the screen's own first.
        const auto closeOthers = [] {
            for (AlertController *alert : AlertController::visibleAlerts()) {
                if (alert->objectName() != QLatin1String("reLoginAlert") && !alert->actionTitles().isEmpty())
                    alert->triggerAction(alert->actionTitles().constFirst());
            }
        };
        QTRY_VERIFY_WITH_TIMEOUT((Clock::advance(200), closeOthers(), !reLoginAlerts().isEmpty()), 5000);
        QCOMPARE(reLoginAlerts().size(), 1);
        AlertController *alert = reLoginAlerts().constFirst();
        QCOMPARE(alert->title(), msg);
        // Nothing passed for an answer meanwhile.
        for (const auto &[kind, text] : ProgressHUD::history()) {
            QVERIFY2(kind != HUDKind::Success && kind != HUDKind::Info && kind != HUDKind::Error,
                     qPrintable(QStringLiteral("popup: ") + text));
        }
        // No empty-list row is what the member sees: any left under the
        // screen's overlay is covered by it.
        QVERIFY(screen);
        for (QXEmptyCell *empty : screen->findChildren<QXEmptyCell *>()) {
            if (!empty->isVisible())
                continue;
            QWidget *seen = screen->childAt(empty->mapTo(screen.data(), empty->rect().center()));
            QVERIFY2(!seen || (seen != empty && !empty->isAncestorOf(seen)), "an empty-list row shows");
        }
        for (QLabel *label : screen->findChildren<QLabel *>()) {
            if (!label->isVisible() || !label->text().contains(QStringLiteral("你还没有")))
                continue;
            QWidget *seen = screen->childAt(label->mapTo(screen.data(), label->rect().center()));
            QVERIFY2(seen != label, qPrintable(label->text()));
        }

        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
        QTRY_VERIFY(qobject_cast<VLMLoginViewController *>(m_phone.window()->topViewController()));
        QVERIFY(!VLMUserManager::account());
    }
};

QTEST_MAIN(TestEndedSession)
#include "tst_endedsession.moc"
