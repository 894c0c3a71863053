// A session the service has ended (a negative status) leads back to login
// from every screen's first load and main action, with the push channel bound
// as the client runs: one re-login alert with the service's words, and its
// "确定" makes the window's root a new login screen in a navigation stack of
// its own, from which "忘记密码？" opens the password form. Nothing on the way
// passes for an answer (no success, no empty list, no popup) and no failure
// mask shows before the alert. When the push channel and a reply both tell of
// one ended session, the member gets one alert, and nothing cuts into the
// login screen; an answer for a session that a login has replaced changes
// nothing.

#include "AlertController.h"
#include "AppScreens.h"
#include "Clock.h"
#include "DemoMember.h"
#include "LoadingViewController.h"
#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "PhotoPicker.h"
#include "PlatformClients.h"
#include "ProgressHUD.h"
#include "QXEmptyCell.h"
#include "QXJsonRecord.h"
#include "QXNavigationController.h"
#include "QXNetworkingApi.h"
#include "ScreenDriver.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "ScreenSuite.h"
#include "SessionEnd.h"
#include "StringExtension.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMABaseInfoCell.h"
#include "VLMAComplaintViewController.h"
#include "VLMAEditUserInfoViewController.h"
#include "VLMAMsgViewController.h"
#include "VLMAMsgViewModel.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAppDelegate.h"
#include "VLMArchiveViewController.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMAXOrderInfoViewModel.h"
#include "VLMAXPayInfoCell.h"
#include "VLMFinanceOfferStockViewController.h"
#include "VLMFinanceStockViewController.h"
#include "VLMHCompetitionOrderCell.h"
#include "VLMHKnockViewController.h"
#include "VLMHKnockViewModel.h"
#include "VLMHOfferViewController.h"
#include "VLMHomeViewController.h"
#include "VLMHReceviceViewController.h"
#include "VLMHRegistViewController.h"
#include "VLMHSignInViewController.h"
#include "VLMHXTypeCell.h"
#include "VLMLoginViewController.h"
#include "VLMLSelectView.h"
#include "VLMPSetPasswordViewController.h"
#include "VLMUserManager.h"
#include "WebSocketPushClient.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// The most any answer of the service may take on a loaded machine (the
// sanitized build on two busy cores). Waits end with the event they wait for;
// this only bounds a failure.
constexpr int kAnswerMs = 30000;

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
    // Who acts, when not the suite's member.
    QString member = {};
    // The screen's arguments read from the service's data, when `args` cannot
    // name the record beforehand.
    QVariantMap (*argsFrom)(const LocalService &service) = nullptr;
};

// A loading screen's first load has ended well: its overlay is gone.
bool loadedWell(ViewController *screen)
{
    auto *loading = qobject_cast<LoadingViewController *>(screen);
    return loading
           && QTest::qWaitFor([loading] { return loading->maskView() && !loading->maskView()->superview(); },
                              kAnswerMs);
}

// The screen's own notice on opening, read and closed with its one button.
bool closeOpeningNotice(const QString &message)
{
    if (!QTest::qWaitFor([] { return AlertController::current(); }, kAnswerMs))
        return false;
    AlertController *notice = AlertController::current();
    return notice->message() == message && notice->actionTitles().size() == 1
           && notice->triggerAction(notice->actionTitles().constFirst());
}

bool typeIn(QWidget *screen, const char *name, const QString &text)
{
    auto *field = screen->findChild<QLineEdit *>(QLatin1String(name));
    if (!field)
        return false;
    ScreenDriver::type(field, text);
    return true;
}

bool tapButton(QWidget *screen, const char *name)
{
    auto *button = screen->findChild<QPushButton *>(QLatin1String(name));
    if (!button || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// The second-level password asked before money moves, answered rightly.
bool answerPayPassword()
{
    AlertController *prompt = AlertController::current();
    if (!prompt || prompt->title() != QStringLiteral("请输入二级密码") || prompt->textFields().isEmpty())
        return false;
    QTest::keyClicks(prompt->textFields().constFirst(), DemoMember::payPassword);
    return prompt->triggerAction(QStringLiteral("确定"));
}

bool confirmAlert(const QString &message)
{
    AlertController *ask = AlertController::current();
    return ask && ask->message() == message && ask->triggerAction(QStringLiteral("确定"));
}

bool grab(ViewController *screen, qint64 userId)
{
    auto *list = qobject_cast<VLMHKnockViewController *>(screen);
    if (!list || !QTest::qWaitFor([list] { return list->viewModel()->numberOfSection() > 0; }, kAnswerMs))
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
    if (!signIn || !QTest::qWaitFor([signIn] { return signIn->signButton()->isEnabled(); }, kAnswerMs))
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
    if (!list || !QTest::qWaitFor([list] { return list->viewModel()->dataCount() > 0; }, kAnswerMs))
        return false;
    list->deleteMsg(list->viewModel()->messageIdInSection(0));
    AlertController *confirm = AlertController::current();
    return confirm && confirm->triggerAction(QStringLiteral("确定"));
}

bool completeFirstLogin(ViewController *screen, qint64)
{
    if (!screen || !closeOpeningNotice(QStringLiteral("请慎重填写个人资料，一经提交无法修改！")))
        return false;
    const bool typed = typeIn(screen, "realNameField", QStringLiteral("赵四"))
                       && typeIn(screen, "bankNameField", QStringLiteral("中国农业银行"))
                       && typeIn(screen, "bankBranchField", QStringLiteral("杭州下沙支行"))
                       && typeIn(screen, "bankNumberField", QStringLiteral("6228480010003344557"))
                       && typeIn(screen, "bankCodeField", DemoMember::firstLogin)
                       && typeIn(screen, "wxnumberField", QStringLiteral("zhaosi_wx"));
    return typed && tapButton(screen, "commitBtn") && confirmAlert(QStringLiteral("提交后将无法修改，确定要提交吗？"));
}

bool provideHelp(ViewController *screen, qint64)
{
    auto *form = qobject_cast<VLMHReceviceViewController *>(screen);
    if (!form || !loadedWell(form))
        return false;
    ScreenDriver::type(form->textField(), QStringLiteral("1000"));
    return tapButton(form, "receviceBtn") && answerPayPassword();
}

bool getHelp(ViewController *screen, qint64)
{
    auto *form = qobject_cast<VLMHOfferViewController *>(screen);
    if (!form || !QTest::qWaitFor([form] { return form->makView() && !form->makView()->superview(); }, kAnswerMs))
        return false;
    ScreenDriver::type(form->textField(1), QStringLiteral("1000"));
    return tapButton(form, "sureBtn") && answerPayPassword();
}

// The stock's transfer form: one of it to the second demo member.
bool transferStock(ViewController *screen, qint64)
{
    auto *stock = qobject_cast<VLMFinanceStockViewController *>(screen);
    if (!stock || !loadedWell(stock) || !stock->stockButton())
        return false;
    QTest::mouseClick(stock->stockButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    NavigationController *nav = stock->navigationController();
    auto *form = nav ? qobject_cast<VLMFinanceOfferStockViewController *>(nav->topViewController()) : nullptr;
    if (!form)
        return false;
    ScreenDriver::type(form->countField(), QStringLiteral("1"));
    ScreenDriver::type(form->phoneField(), DemoMember::second);
    QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
    return answerPayPassword();
}

// Receipt of a paid child confirmed from its order's detail.
bool confirmReceiptInDetail(ViewController *screen, qint64)
{
    auto *detail = qobject_cast<VLMAXOrderInfoViewController *>(screen);
    if (!detail || !loadedWell(detail))
        return false;
    for (int section = 0; section < detail->viewModel()->count(); ++section) {
        if (detail->viewModel()->childStateForCell(section) == 1) {
            detail->surePay(section);
            return detail->isConfirming();
        }
    }
    return false;
}

QPushButton *paymentSubmit(VLMAPayInfoViewController *page)
{
    page->tableView()->scrollToRow({1, 0}, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    return page->sumbitBtn();
}

bool confirmReceiptOnPage(ViewController *screen, qint64)
{
    auto *page = qobject_cast<VLMAPayInfoViewController *>(screen);
    if (!page || !loadedWell(page))
        return false;
    QPushButton *confirm = paymentSubmit(page);
    if (!confirm || confirm->text() != QStringLiteral("确认收款"))
        return false;
    QTest::mouseClick(confirm, Qt::LeftButton);
    return true;
}

bool uploadProof(ViewController *screen, qint64)
{
    auto *page = qobject_cast<VLMAPayInfoViewController *>(screen);
    if (!page || !loadedWell(page))
        return false;
    page->tableView()->scrollToRow({1, 0});
    QCoreApplication::processEvents();
    auto *cell = qobject_cast<VLMAXPayInfoCell *>(page->tableView()->cellForRow({1, 0}));
    if (!cell)
        return false;
    QTest::mouseClick(cell->sendImageView(), Qt::LeftButton);
    PhotoPicker::setNextPickedImage(QImage(QSize(40, 30), QImage::Format_RGB32));
    AlertController *sheet = AlertController::current();
    if (!sheet || !sheet->triggerAction(QStringLiteral("相册")))
        return false;
    if (!QTest::qWaitFor([page] { return !page->isPreparingImage() && !page->imageData().isEmpty(); }, kAnswerMs))
        return false;
    QPushButton *submit = paymentSubmit(page);
    if (!submit)
        return false;
    QTest::mouseClick(submit, Qt::LeftButton);
    return true;
}

bool complain(ViewController *screen, qint64)
{
    auto *form = qobject_cast<VLMAComplaintViewController *>(screen);
    if (!form)
        return false;
    QTest::mouseClick(form->selectView()->buttonWithTag(1), Qt::LeftButton);
    QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
    return true;
}

// The grid's first function for a member not activated yet: the alert with
// the codes held, and "激活".
bool activate(ViewController *screen, qint64)
{
    auto *home = qobject_cast<VLMHomeViewController *>(screen);
    if (!home || !loadedWell(home))
        return false;
    home->tableView()->scrollToRow({VLMHomeViewController::Grid, 0}, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    auto *grid = qobject_cast<VLMHXTypeCell *>(home->tableView()->cellForRow({VLMHomeViewController::Grid, 0}));
    if (!grid)
        return false;
    QTest::mouseClick(grid->button(1), Qt::LeftButton);
    if (!QTest::qWaitFor([] { return AlertController::current(); }, kAnswerMs))
        return false;
    AlertController *ask = AlertController::current();
    return ask->title() == QStringLiteral("您的帐号未激活") && ask->triggerAction(QStringLiteral("激活"));
}

bool registerFriend(ViewController *screen, qint64)
{
    auto *invite = qobject_cast<VLMHRegistViewController *>(screen);
    if (!invite || !closeOpeningNotice(QStringLiteral("请慎重填写好友的手机号码，一经注册无法修改！"))
        || !loadedWell(invite))
        return false;
    ScreenDriver::type(invite->textField(0), QStringLiteral("13912345678"));
    ScreenDriver::type(invite->textField(1), QStringLiteral("friend1"));
    ScreenDriver::type(invite->textField(2), QStringLiteral("friend1"));
    return tapButton(invite, "registButton") && confirmAlert(QStringLiteral("是否确定为此好友注册!"));
}

bool uploadAvatar(ViewController *screen, qint64)
{
    auto *profile = qobject_cast<VLMAEditUserInfoViewController *>(screen);
    if (!profile)
        return false;
    PhotoPicker::setNextPickedImage(QImage(QSize(800, 500), QImage::Format_RGB32));
    profile->tableView()->tapRow({0, 0});
    AlertController *sheet = AlertController::current();
    return sheet && sheet->triggerAction(QStringLiteral("相册"));
}

// The first member's newest child in `state`, on the side named.
QVariantMap childPage(const LocalService &service, int state, bool payer)
{
    const qint64 id = service
                          .query(QStringLiteral("SELECT MAX(id) FROM order_children WHERE state = ? AND %1 = 1")
                                     .arg(payer ? "payer_id" : "payee_id"),
                                 {state})
                          .toLongLong();
    return {{ScreenArg::orderChildId, id}, {ScreenArg::type, payer ? 0 : 1}};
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
        {.name = "first-login submit",
         .screen = ScreenName::FirstLoginForm,
         .path = "artical/UserCompleteInformation",
         .act = completeFirstLogin,
         .member = DemoMember::firstLogin},
        {"provide help", ScreenName::ProvideForm, {}, "order/addProvideOrder", provideHelp},
        {"get help", ScreenName::GetForm, {}, "order/addObtainOrder", getHelp},
        {"coupon transfer", ScreenName::Stock, {{ScreenArg::type, 0}}, "user/shareTickettoUser", transferStock},
        {"activation-code transfer",
         ScreenName::Stock,
         {{ScreenArg::type, 1}},
         "user/shareTickettoUser",
         transferStock},
        {.name = "receipt from order detail",
         .screen = ScreenName::OrderDetail,
         .path = "sign/receiveMoney",
         .act = confirmReceiptInDetail,
         .argsFrom = [](const LocalService &service) -> QVariantMap {
             const qint64 orderId =
                 service
                     .query(QStringLiteral("SELECT c.payee_order_id FROM order_children c JOIN orders o ON o.id = "
                                           "c.payee_order_id WHERE c.payee_id = 1 AND c.state = 1 AND o.type = 1 "
                                           "ORDER BY c.id LIMIT 1"))
                     .toLongLong();
             return {{ScreenArg::orderId, orderId}, {ScreenArg::type, 1}};
         }},
        {.name = "receipt on payment page",
         .screen = ScreenName::PaymentPage,
         .path = "sign/receiveMoney",
         .act = confirmReceiptOnPage,
         .argsFrom = [](const LocalService &service) { return childPage(service, 1, false); }},
        {.name = "proof upload",
         .screen = ScreenName::PaymentPage,
         .path = "artical/orderRefund\b",
         .act = uploadProof,
         .argsFrom = [](const LocalService &service) { return childPage(service, 0, true); }},
        {"complaint",
         ScreenName::Complaint,
         {{ScreenArg::orderChildId, 1}, {ScreenArg::childState, 0}, {ScreenArg::type, 0}},
         "order/odChRe",
         complain},
        {.name = "activation",
         .screen = ScreenName::HomeTab,
         .path = "user/judgeCodeByState",
         .act = activate,
         .member = DemoMember::notActivated},
        {"friend registration", ScreenName::Invite, {}, "user/inviteUser", registerFriend},
        {"avatar upload", ScreenName::ProfileEdit, {}, "artical/updateUserImg", uploadAvatar},
    };
    return all;
}

// Alerts come one at a time: the member closes the screen's own first.
void closeOthers()
{
    for (AlertController *alert : AlertController::visibleAlerts()) {
        if (!ScreenDriver::endedSessionAlerts().contains(alert) && !alert->actionTitles().isEmpty())
            alert->triggerAction(alert->actionTitles().constFirst());
    }
}

// The paths of the answers the client has received since it was made.
class Answers : public QObject
{
public:
    Answers()
    {
        auto *network = QXNetworkingApi::sharedNetworking()->findChild<QNetworkAccessManager *>();
        if (network)
            connect(network, &QNetworkAccessManager::finished, this,
                    [this](QNetworkReply *reply) { m_paths << reply->url().path(); });
    }
    bool cameFor(const QString &path) const
    {
        return std::any_of(m_paths.cbegin(), m_paths.cend(), [&path](const QString &p) { return p.endsWith(path); });
    }

private:
    QStringList m_paths;
};

// A login of `phone` on another phone: the reply's record with its token,
// kept nowhere on this one.
std::optional<VLMUser> sessionFromLogin(const QString &phone)
{
    QJsonObject answer;
    bool done = false;
    QXNetworkingApi::POST(
        QStringLiteral("user/judgeUserBycp"),
        {{QStringLiteral("code"), phone}, {QStringLiteral("pwd"), StringExtension::md5String16(DemoMember::password)}},
        [&](QNetworkReply *, const QJsonObject &reply) {
            answer = reply;
            done = true;
        },
        [&](QNetworkReply *, const QString &) { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, kAnswerMs) || answer.value(QStringLiteral("status")).toInt() != 1)
        return std::nullopt;
    VLMUser user = QXJsonRecord::fromJson<VLMUser>(answer.value(QStringLiteral("result")).toObject());
    user.token = answer.value(QStringLiteral("token")).toString();
    return user;
}

} // namespace

class TestEndedSession : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;
    WebSocketPushClient *m_push = nullptr;

    // The push channel bound to the member logged in now, with that
    // member's session, as after a login in the client.
    bool bindPush()
    {
        const auto account = VLMUserManager::account();
        if (!account)
            return false;
        QSignalSpy bound(m_push, &WebSocketPushClient::aliasBound);
        m_phone.app()->updatePushAlias();
        return QTest::qWaitFor(
            [&] {
                return !bound.isEmpty() && bound.last().at(0).toInt() == 0
                       && bound.last().at(1).toString() == account->code;
            },
            kAnswerMs);
    }

    // Shows `screen` as the window's root stack.
    void show(ViewController *screen)
    {
        m_nav = new QXNavigationController(screen);
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
    }

    // The one alert's "确定": the window's root becomes a new navigation
    // stack whose root is a new login screen, the session goes, and
    // "忘记密码？" there opens the password form. Nothing cuts in after.
    void confirmAndFindPassword(AlertController *alert)
    {
        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
        QCoreApplication::processEvents();
        auto *root = qobject_cast<QXNavigationController *>(m_phone.window()->rootViewController());
        QVERIFY(root);
        QVERIFY(root != m_nav);
        QCOMPARE(root->viewControllers().size(), 1);
        auto *login = qobject_cast<VLMLoginViewController *>(root->viewControllers().constFirst());
        QVERIFY(login);
        QCOMPARE(m_phone.window()->topViewController(), login);
        QVERIFY(!VLMUserManager::account());
        // Later news of the ended session finds the login screen on top.
        Clock::advance(2000);
        QCoreApplication::processEvents();
        QVERIFY(ScreenDriver::endedSessionAlerts().isEmpty());

        auto *forget = login->findChild<QPushButton *>(QStringLiteral("forgetPwdBtn"));
        QVERIFY(forget);
        QTest::mouseClick(forget, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<VLMPSetPasswordViewController *>(root->topViewController()));
        QCOMPARE(root->viewControllers().size(), 2);
    }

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
        // The real channel to the service, set up by the first bind.
        m_push = new WebSocketPushClient(QUrl(m_service.pushUrl()));
        PlatformClients::setPush(m_push);
    }
    void cleanupTestCase()
    {
        tearDownSuite();
        PlatformClients::reset();
    }
    void init()
    {
        QVERIFY(setUpTest());
        QVERIFY(bindPush());
    }
    void cleanup()
    {
        tearDownTest();
        PhotoPicker::clearNextPickedImage();
    }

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
        if (!c.member.isEmpty()) {
            QVERIFY(MemberSession::logIn(c.member));
            QVERIFY(bindPush());
        }
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        ProgressHUD::resetHistory();

        QPointer<ViewController> screen =
            ScreenRegistry::shared()->create(c.screen, c.argsFrom ? c.argsFrom(m_service) : c.args);
        QVERIFY(screen);
        show(screen);
        if (c.openerLoads)
            QVERIFY(QMetaObject::invokeMethod(screen, "startRequest"));
        if (c.act) {
            QVERIFY(m_service.scriptReply(QString::fromLatin1(c.path), ended));
            QVERIFY(c.act(screen, m_userId));
        }

        // The answer has come: the way back is under way. Until the alert,
        // the screen stays as it was: no failure mask.
        QTRY_VERIFY_WITH_TIMEOUT(SessionEnd::isEnding(), kAnswerMs);
        QCoreApplication::processEvents();
        QVERIFY2(ScreenDriver::failureMaskShown(m_phone.window()).isEmpty(),
                 qPrintable(ScreenDriver::failureMaskShown(m_phone.window())));
        // The alert comes a second after the answer, on the screen's clock; a
        // screen's own notice (the invitation's) is closed first.
        closeOthers();
        Clock::advance(999);
        QVERIFY(ScreenDriver::endedSessionAlerts().isEmpty());
        Clock::advance(1);
        closeOthers();
        QCOMPARE(ScreenDriver::endedSessionAlerts().size(), 1);
        AlertController *alert = ScreenDriver::endedSessionAlerts().constFirst();
        QCOMPARE(alert->objectName(), QStringLiteral("reLoginAlert"));
        QCOMPARE(alert->title(), msg);
        QVERIFY(AlertController::visibleAlerts().contains(alert));
        QVERIFY2(ScreenDriver::failureMaskShown(m_phone.window()).isEmpty(),
                 qPrintable(ScreenDriver::failureMaskShown(m_phone.window())));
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

        confirmAndFindPassword(alert);
    }

    // A newer login elsewhere: the push channel's bind with the ended session
    // is refused, and the screen's next load is answered -1. Whichever tells
    // first, the member gets one alert.
    void pushAndReplyTellOnce_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("pushFirst");
        // The member's own records, so each screen loads well first.
        const QString member = QStringLiteral("(SELECT id FROM users WHERE code = '%1')").arg(DemoMember::active);
        const QVariantMap detail{
            {ScreenArg::orderId, m_service.query("SELECT MIN(id) FROM orders WHERE type = 0 AND user_id = " + member)},
            {ScreenArg::type, 0}};
        const QVariantMap payment = childPage(m_service, 1, false);
        const QVariantMap bill{
            {ScreenArg::billId, m_service.query("SELECT MIN(id) FROM bills WHERE user_id = " + member)}};
        for (const bool pushFirst : {true, false}) {
            const char *order = pushFirst ? "push, then reply" : "reply, then push";
            QTest::addRow("message list, %s", order)
                << QString(ScreenName::MessageList) << QVariantMap() << "message/selectByPrimaryKey" << pushFirst;
            QTest::addRow("order detail, %s", order)
                << QString(ScreenName::OrderDetail) << detail << "order/selectProvideDetailList" << pushFirst;
            QTest::addRow("payment page, %s", order)
                << QString(ScreenName::PaymentPage) << payment << "order/payMoneyPage" << pushFirst;
            QTest::addRow("bill detail, %s", order)
                << QString(ScreenName::BillDetail) << bill << "bill/billDetail" << pushFirst;
        }
    }
    void pushAndReplyTellOnce()
    {
        QFETCH(QString, screen);
        QFETCH(QVariantMap, args);
        QFETCH(QString, path);
        QFETCH(bool, pushFirst);
        auto *opened = qobject_cast<LoadingViewController *>(ScreenRegistry::shared()->create(screen, args));
        QVERIFY(opened);
        show(opened);
        QVERIFY(loadedWell(opened));
        // Order detail loads again as it appears: that answer, still on its
        // way, must not pass for the answer to the load below.
        QTRY_VERIFY_WITH_TIMEOUT(ScreenDriver::requestsAnswered(), kAnswerMs);

        Answers answers;
        QSignalSpy pushTold(m_push, &PushClient::sessionEnded);
        const QString token = VLMUserManager::account()->token;

        if (pushFirst) {
            // The service closes the channel; its bind with the ended session
            // is refused, and the alert shows at once.
            QVERIFY(sessionFromLogin(DemoMember::active));
            QTRY_VERIFY_WITH_TIMEOUT(!pushTold.isEmpty(), kAnswerMs);
            Clock::setFixedNow(QDateTime::currentDateTimeUtc());
            QCOMPARE(ScreenDriver::endedSessionAlerts().size(), 1);
            QCOMPARE(ScreenDriver::endedSessionAlerts().constFirst()->message(),
                     QStringLiteral("您的账号已在另一台设备上登录，请重新登录"));
            QVERIFY(QMetaObject::invokeMethod(opened, "startRequest"));
            QTRY_VERIFY_WITH_TIMEOUT(answers.cameFor(path), kAnswerMs);
            QCoreApplication::processEvents();
            Clock::advance(1000);
        } else {
            // The session ends where the channel hears nothing of it.
            Clock::setFixedNow(QDateTime::currentDateTimeUtc());
            m_service.query("UPDATE users SET token_hash = NULL WHERE code = ?", {DemoMember::active});
            QVERIFY(QMetaObject::invokeMethod(opened, "startRequest"));
            QTRY_VERIFY_WITH_TIMEOUT(answers.cameFor(path), kAnswerMs);
            QCoreApplication::processEvents();
            Clock::advance(1000);
            QCOMPARE(ScreenDriver::endedSessionAlerts().size(), 1);
            QCOMPARE(ScreenDriver::endedSessionAlerts().constFirst()->title(),
                     QStringLiteral("登录已失效，请重新登录"));
            // The channel binds again with the session, and is refused.
            m_phone.app()->updatePushAlias();
            QTRY_VERIFY_WITH_TIMEOUT(!pushTold.isEmpty(), kAnswerMs);
        }
        QCOMPARE(pushTold.constFirst().at(0).toString(), token);
        QCoreApplication::processEvents();
        QCOMPARE(ScreenDriver::endedSessionAlerts().size(), 1);
        QVERIFY2(ScreenDriver::failureMaskShown(m_phone.window()).isEmpty(),
                 qPrintable(ScreenDriver::failureMaskShown(m_phone.window())));
        confirmAndFindPassword(ScreenDriver::endedSessionAlerts().constFirst());
    }

    // A load sent with the member's session is answered -1 only after
    // another login on this phone: the answer changes nothing.
    void aLateAnswerForAnOldSessionChangesNothing()
    {
        const QString path = QStringLiteral("team/selectTeam");
        QVERIFY(m_service.scriptReply(
            path, {{QStringLiteral("status"), -1}, {QStringLiteral("msg"), QStringLiteral("登录已失效，请重新登录")}}));
        const std::optional<VLMUser> next = sessionFromLogin(DemoMember::second);
        QVERIFY(next);
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        Answers answers;

        auto *team = qobject_cast<LoadingViewController *>(ScreenRegistry::shared()->create(ScreenName::Team));
        QVERIFY(team);
        show(team);
        // The load is on its way with the first session; the second member
        // logs in on this phone before it is answered.
        QVERIFY(VLMUserManager::saveUser(*next));
        UserDefaults::standard()->setObject(DemoMember::second, QStringLiteral("code"));
        QTRY_VERIFY_WITH_TIMEOUT(answers.cameFor(path), kAnswerMs);
        QCoreApplication::processEvents();
        Clock::advance(2000);
        QCoreApplication::processEvents();
        QVERIFY(ScreenDriver::endedSessionAlerts().isEmpty());
        QVERIFY(!SessionEnd::isEnding());
        const auto account = VLMUserManager::account();
        QVERIFY(account);
        QCOMPARE(account->token, next->token);
        QCOMPARE(m_phone.window()->topViewController(), team);
        UserDefaults::standard()->setObject(DemoMember::active, QStringLiteral("code"));
    }
};

QTEST_MAIN(TestEndedSession)
#include "tst_endedsession.moc"
