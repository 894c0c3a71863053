// A notification travels from the service to a member's client over the real
// push channel: a message created for member B reaches B's client at once,
// "阅读" opens the record, and a push for the record already on top reloads
// it, and only the screen that shows that record; B logging in on a second
// device logs the first one out, and so does a session that ended while the
// channel was down, but neither cuts into the login screen nor into B's own
// change of the password; the channel comes back by itself after the service
// restarts, and a silent one is noticed.

#include "AlertController.h"
#include "AppScreens.h"
#include "Clock.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "ProgressHUD.h"
#include "QXConfig.h"
#include "QXNavigationController.h"
#include "QXNetworkingApi.h"
#include "QXTabBarController.h"
#include "ScreenDriver.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "ScreenSuite.h"
#include "ServiceSmsClient.h"
#include "StringExtension.h"
#include "TNNewMessageManager.h"
#include "TNRemoteNotificatiionManager.h"
#include "UserDefaults.h"
#include "VLMAccountManager.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAppDelegate.h"
#include "VLMHOfferViewController.h"
#include "VLMHReceviceViewController.h"
#include "VLMLoginViewController.h"
#include "VLMPSetPasswordViewController.h"
#include "WebSocketPushClient.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

// A push server whose channels go silent: it completes the WebSocket
// handshake and then answers nothing, not even a ping, as a far end that
// died without a close.
class SilentPushServer : public QTcpServer
{
public:
    SilentPushServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (socket->property("open").toBool()) {
                        socket->readAll();
                        return;
                    }
                    if (!socket->canReadLine() || !socket->peek(8192).contains("\r\n\r\n"))
                        return;
                    const QByteArray request = socket->readAll();
                    QByteArray key;
                    for (const QByteArray &line : request.split('\n')) {
                        if (line.toLower().startsWith("sec-websocket-key:"))
                            key = line.mid(line.indexOf(':') + 1).trimmed();
                    }
                    const QByteArray accept =
                        QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                            .toBase64();
                    socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Accept: "
                                  + accept + "\r\n\r\n");
                    socket->setProperty("open", true);
                });
            }
        });
    }
    int connections = 0;
};
} // namespace

class TestPushTravel : public ScreenSuite
{
    Q_OBJECT

    VLMAppDelegate *m_delegate = nullptr;
    WebSocketPushClient *m_push = nullptr;

    ViewController *top() const
    {
        return TNRemoteNotificatiionManager::findTopViewController(m_delegate->window()->rootViewController());
    }

    // The forced-logout alert with `text` is up; its "确定" leads to the login
    // screen with an empty archive and the phone number kept.
    void confirmForcedLogout(const QString &text)
    {
        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 5000);
        AlertController *alert = AlertController::current();
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), text);
        QCOMPARE(alert->actionTitles(), QStringList{"确定"});
        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
        QCoreApplication::processEvents();
        QVERIFY(qobject_cast<VLMLoginViewController *>(top()));
        QVERIFY(!VLMAccountManager::account());
        QCOMPARE(UserDefaults::standard()->stringForKey("code"), DemoMember::second);
        // The alias has gone with the session.
        QTRY_COMPARE_WITH_TIMEOUT(m_push->boundAlias(), QString(), 5000);
    }

    // B logs in on this client: the session, the tab shell and the alias. The
    // channel may still be bound to B from an earlier login, so only the hub's
    // answer to this bind (with this session's token) counts.
    bool logInB()
    {
        // A member logs in from the login screen, as in the program.
        ScreenRegistry *screens = ScreenRegistry::shared();
        m_delegate->window()->setRootViewController(screens->createNavigation(screens->create(ScreenName::Login)));
        if (!MemberSession::logIn(DemoMember::second))
            return false;
        m_delegate->window()->setRootViewController(new QXTabBarController);
        QSignalSpy bound(m_push, &WebSocketPushClient::aliasBound);
        m_delegate->updatePushAlias();
        return QTest::qWaitFor(
            [&] {
                return !bound.isEmpty() && bound.last().at(0).toInt() == 0
                       && bound.last().at(1).toString() == DemoMember::second;
            },
            10000);
    }

    // B's login on another phone: its own session token, not stored here.
    QString logInElsewhere()
    {
        QString token;
        bool done = false;
        QXNetworkingApi::POST(
            QStringLiteral("user/judgeUserBycp"),
            {{QStringLiteral("code"), DemoMember::second},
             {QStringLiteral("pwd"), StringExtension::md5String16(DemoMember::password)}},
            [&](QNetworkReply *, const QJsonObject &reply) {
                token = reply.value("token").toString();
                done = true;
            },
            [&](QNetworkReply *, const QString &) { done = true; });
        [[maybe_unused]] const bool answered = QTest::qWaitFor([&] { return done; }, 10000);
        return token;
    }

public:
    // The suite launches its own app delegate with a real push channel.
    TestPushTravel()
        : ScreenSuite({.phone = false, .member = QString()})
    {
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        AppScreens::registerAll();
        // The password form asks the service for its text-message code; two
        // cases ask for one within seconds.
        PlatformClients::setSms(new ServiceSmsClient);
        QVERIFY(m_service.setSetting(QStringLiteral("sms_send_interval_seconds"), 0));
        m_push = new WebSocketPushClient(QUrl(QXConfig::pushUrl()));
        PlatformClients::setPush(m_push);
        UserDefaults::standard()->setObject(DemoMember::second, QStringLiteral("code"));
        m_delegate = new VLMAppDelegate;
        QSignalSpy launchBind(m_push, &WebSocketPushClient::aliasBound);
        QVERIFY(m_delegate->didFinishLaunchingWithOptions({}));
        QVERIFY(m_delegate->isPushSetUp());
        // The launch binds the alias a second later with whatever session is
        // archived then; had it landed mid-case it would replace the case's own
        // bind with a stale token, and the service would unbind the device.
        QTRY_VERIFY_WITH_TIMEOUT(!launchBind.isEmpty(), 10000);
    }

    void cleanupTestCase()
    {
        delete m_delegate;
        PlatformClients::reset();
    }

    void cleanup() { tearDownTest(); }

    void aMessageForBArrivesAndReadOpensThePayment()
    {
        QVERIFY(logInB());
        QVERIFY(m_service.createMessage(DemoMember::second, 4, 321, QStringLiteral("对方已上传打款凭证，请确认收款")));
        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 5000);
        AlertController *alert = AlertController::current();
        QCOMPARE(alert->title(), QStringLiteral("新消息"));
        QCOMPARE(alert->message(), QStringLiteral("对方已上传打款凭证，请确认收款"));
        QVERIFY(alert->triggerAction(QStringLiteral("阅读")));
        QCoreApplication::processEvents();
        auto *payment = qobject_cast<VLMAPayInfoViewController *>(top());
        QVERIFY(payment);
        QCOMPARE(payment->orderChildId(), 321);
        QCOMPARE(payment->type(), PaySidePayee);
        QCOMPARE(UserDefaults::standard()->stringForKey("push"), QStringLiteral("push"));
        UserDefaults::standard()->setObject(QString(), "push");
    }

    // The routing table on the real screens: the record on top reloads, another
    // record opens its own screen over it, presented like the first.
    void aPushForTheRecordOnTopReloadsIt_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("records"); // B's records of the kind, in id order
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("recordKey");
        QTest::addColumn<QString>("reload");
        QTest::addColumn<QString>("loadPath"); // the screen's load
        QTest::newRow("order detail") << qint64(2) << "SELECT id FROM orders WHERE user_id = ? AND type = 1 ORDER BY id"
                                      << "VLMAXOrderInfoViewController"
                                      << "orderId"
                                      << "kDidReceiveOrderRemoteNotification"
                                      << "order/selectProvideDetailList";
        QTest::newRow("payment page") << qint64(4) << "SELECT id FROM order_children WHERE payee_id = ? ORDER BY id"
                                      << "VLMAPayInfoViewController"
                                      << "orderChildId"
                                      << "kDidReceiveAmountRemoteNotification"
                                      << "order/payMoneyPage";
        QTest::newRow("bill detail") << qint64(3) << "SELECT id FROM bills WHERE user_id = ? ORDER BY id"
                                     << "KRSTLBillDetailViewController"
                                     << "billId"
                                     << "kDidReceiveWalletRemoteNotification"
                                     << "bill/billDetail";
    }

    void aPushForTheRecordOnTopReloadsIt()
    {
        QFETCH(qint64, type);
        QFETCH(QString, records);
        QFETCH(QString, screen);
        QFETCH(QString, recordKey);
        QFETCH(QString, reload);
        QFETCH(QString, loadPath);
        QVERIFY(logInB());
        const QVariant userId = m_service.query("SELECT id FROM users WHERE code = ?", {DemoMember::second});
        const qint64 record = m_service.query(records, {userId}).toLongLong();
        QVERIFY(record > 0);
        int reloads = 0;
        NotificationCenter::defaultCenter()->addObserver(this, reload, [&reloads](const Notification &) { ++reloads; });
        auto *router = TNRemoteNotificatiionManager::defaultRemoteNotificatiionManager();
        UserDefaults::standard()->setObject(QString(), "push");

        router->handleRemoteNotificationWithTaskId(record, type);
        QCoreApplication::processEvents();
        ViewController *first = top();
        QVERIFY(first);
        QCOMPARE(TNRemoteNotificatiionManager::screenClassName(first), screen);
        QCOMPARE(TNRemoteNotificatiionManager::shownRecord(first, recordKey).toLongLong(), record);
        QVERIFY(first->navigationController()->presentingViewController());
        QCOMPARE(reloads, 0);

        router->handleRemoteNotificationWithTaskId(record, type);
        QCoreApplication::processEvents();
        QCOMPARE(top(), first);
        QCOMPARE(reloads, 1);

        router->handleRemoteNotificationWithTaskId(record + 1, type);
        QCoreApplication::processEvents();
        ViewController *second = top();
        QVERIFY(second && second != first);
        QCOMPARE(TNRemoteNotificatiionManager::screenClassName(second), screen);
        QCOMPARE(TNRemoteNotificatiionManager::shownRecord(second, recordKey).toLongLong(), record + 1);
        QVERIFY(second->navigationController()->presentingViewController());
        QCOMPARE(UserDefaults::standard()->stringForKey("push"), QStringLiteral("push"));
        QCOMPARE(reloads, 1);

        // The reload names its record: the covered screen of the first record
        // hears it and keeps what it shows. Exactly one load reaches the
        // service, the one of the screen on top. The loads sent so far (the
        // second screen's first, the first screen's reload) land before the
        // count starts, however late a loaded machine delivers them.
        const auto loadsOf = [&](qint64 shown) {
            int loads = 0;
            for (const QJsonValue &request : m_service.seenRequests()) {
                const QString target = request[QStringLiteral("target")].toString();
                if (target.startsWith(loadPath)
                    && QUrlQuery(target.section(u'?', 1)).queryItemValue(recordKey) == QString::number(shown))
                    ++loads;
            }
            return loads;
        };
        // Order detail loads twice as it first shows (at view load and at
        // appearance), the other screens once: every load it sent has its
        // answer before the count starts.
        QTRY_VERIFY_WITH_TIMEOUT(loadsOf(record + 1) >= 1 && ScreenDriver::requestsAnswered(), 10000);
        m_service.seenRequests(true);
        router->handleRemoteNotificationWithTaskId(record + 1, type);
        QCoreApplication::processEvents();
        QCOMPARE(top(), second);
        QCOMPARE(reloads, 2);
        QTRY_VERIFY_WITH_TIMEOUT(loadsOf(record + 1) == 1 && ScreenDriver::requestsAnswered(), 10000);
        int loads = 0;
        for (const QJsonValue &request : m_service.seenRequests()) {
            if (request[QStringLiteral("target")].toString().startsWith(loadPath))
                ++loads;
        }
        QCOMPARE(loads, 1);
        NotificationCenter::defaultCenter()->removeObserver(this, reload);
        UserDefaults::standard()->setObject(QString(), "push");
    }

    // The login elsewhere ends this client's session: the service closes its
    // channel, and the client's bind with the ended session is refused.
    void aSecondLoginOfBLogsTheFirstClientOut()
    {
        QVERIFY(logInB());
        QVERIFY(!logInElsewhere().isEmpty());
        confirmForcedLogout(QStringLiteral("您的账号已在另一台设备上登录，请重新登录"));
    }

    // The session ends while the channel hears nothing of it (as when it is
    // down); when the channel comes back, its bind is refused and the client
    // goes back to the login screen.
    void aSessionThatEndedWhileTheChannelWasDownLogsOut()
    {
        QVERIFY(logInB());
        m_service.query("UPDATE users SET token_hash = NULL WHERE code = ?", {DemoMember::second});
        QVERIFY2(m_service.restart(), qPrintable(m_service.errorString()));
        confirmForcedLogout(QStringLiteral("登录已失效，请重新登录"));
    }

    // On the login screen the member is where a forced logout leads: the
    // channel's refused bind (B logged in elsewhere) shows no alert there.
    void theLoginScreenIsNotCutIntoByAnEndedSession()
    {
        QVERIFY(logInB());
        const QString token = VLMAccountManager::account()->token;
        ScreenRegistry *screens = ScreenRegistry::shared();
        m_delegate->window()->setRootViewController(screens->createNavigation(screens->create(ScreenName::Login)));
        QCoreApplication::processEvents();
        QSignalSpy ended(m_push, &WebSocketPushClient::sessionEnded);
        QVERIFY(!logInElsewhere().isEmpty());
        // The app delegate heard the refusal before this spy did.
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 10000);
        QCOMPARE(ended.constFirst().at(0).toString(), token);
        QCoreApplication::processEvents();
        QVERIFY(!AlertController::current());
        QVERIFY(qobject_cast<VLMLoginViewController *>(top()));
    }

    // The member's own change (from settings) or reset (from the login
    // screen) of the login password ends the session on every device: the
    // service closes the channel, whose bind with the old session is refused
    // while the form is still up. The form goes on to the login screen by
    // itself; no forced-logout alert cuts into it, then or later.
    void theMembersOwnPasswordChangeIsNotCutInto_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::newRow("change from settings") << qint64(1);
        QTest::newRow("reset from the login screen") << qint64(2);
    }
    void theMembersOwnPasswordChangeIsNotCutInto()
    {
        QFETCH(qint64, type);
        QVERIFY(logInB());
        ScreenRegistry *screens = ScreenRegistry::shared();
        ViewController *opener = screens->create(type == 1 ? ScreenName::Settings : ScreenName::Login);
        auto *nav = qobject_cast<NavigationController *>(screens->createNavigation(opener));
        QVERIFY(nav);
        m_delegate->window()->setRootViewController(nav);
        QCoreApplication::processEvents();
        auto *form = qobject_cast<VLMPSetPasswordViewController *>(
            screens->create(ScreenName::PasswordForm, {{ScreenArg::type, type}}));
        QVERIFY(form);
        nav->pushViewController(form, false);
        QCoreApplication::processEvents();
        const auto fill = [form](const char *key, const QString &text) {
            auto *field = form->findChild<QLineEdit *>(QLatin1String(key) + QLatin1String("Field"));
            QVERIFY2(field, key);
            ScreenDriver::type(field, text);
        };
        if (type == 2)
            fill("code", DemoMember::second);
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("getCodeBtn")), Qt::LeftButton);
        QString code;
        QVERIFY(
            QTest::qWaitFor([&] { return !(code = m_service.pendingSmsCode(DemoMember::second)).isEmpty(); }, 5000));
        fill("verityCode", code);
        // The same password again: the later cases log in with it.
        fill("pwd", DemoMember::password);
        fill("confirmPwd", DemoMember::password);
        QSignalSpy ended(m_push, &WebSocketPushClient::sessionEnded);
        ProgressHUD::resetHistory();
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("confirmBtn")), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 10000);
        QCoreApplication::processEvents();
        QVERIFY(!AlertController::current());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<VLMLoginViewController *>(top()), 5000);
        // Later binds of the ended session, after the form has gone, stay quiet too.
        QTest::qWait(600);
        QVERIFY(!AlertController::current());
        // The change went through: a success said, and after a change from
        // settings nobody is logged in.
        bool succeeded = false;
        for (const auto &entry : ProgressHUD::history())
            succeeded = succeeded || entry.first == HUDKind::Success;
        QVERIFY(succeeded);
        if (type == 1)
            QVERIFY(!VLMAccountManager::account());
    }

    void theChannelComesBackAfterTheServiceRestarts()
    {
        QVERIFY(logInB());
        QSignalSpy rebound(m_push, &WebSocketPushClient::aliasBound);
        UserDefaults::standard()->setObject(-1, TNNewMessageManager::countKey());
        QVERIFY2(m_service.restart(), qPrintable(m_service.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(!rebound.isEmpty(), 15000);
        QCOMPARE(m_push->boundAlias(), DemoMember::second);
        // What came meanwhile is counted again.
        const qint64 unread =
            m_service
                .query("SELECT COUNT(*) FROM messages m JOIN users u ON u.id = m.user_id WHERE u.code = ? "
                       "AND m.is_read = 0",
                       {DemoMember::second})
                .toLongLong();
        QTRY_COMPARE_WITH_TIMEOUT(UserDefaults::standard()->integerForKey(TNNewMessageManager::countKey()), unread,
                                  5000);
        QVERIFY(m_service.createMessage(DemoMember::second, 2, 12, QStringLiteral("您的获取订单已匹配")));
        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 5000);
        QCOMPARE(AlertController::current()->message(), QStringLiteral("您的获取订单已匹配"));
    }

    // A ping every PingIntervalMs: a pong keeps the channel, none within
    // PongTimeoutMs opens a new one. On the test clock.
    void aSilentChannelIsOpenedAgain_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("the service answers") << false;
        QTest::newRow("the server stops answering") << true;
    }

    void aSilentChannelIsOpenedAgain()
    {
        QFETCH(bool, silent);
        SilentPushServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QUrl url = silent ? QUrl(QStringLiteral("ws://127.0.0.1:%1/push").arg(server.serverPort()))
                                : QUrl(m_service.pushUrl());
        Clock::setFixedNow(QDateTime::currentDateTime());
        WebSocketPushClient client(url);
        QSignalSpy changes(&client, &WebSocketPushClient::connectedChanged);
        client.registerForRemoteNotifications(PushClient::AllTypes);
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 5000);
        changes.clear();

        Clock::advance(WebSocketPushClient::PingIntervalMs);
        QTest::qWait(200); // a pong has time to come
        Clock::advance(WebSocketPushClient::PongTimeoutMs - 1);
        QVERIFY(client.isConnected());
        Clock::advance(1);
        if (!silent) {
            QTest::qWait(50);
            QVERIFY(client.isConnected());
            QVERIFY(changes.isEmpty());
            Clock::reset();
            return;
        }
        QVERIFY(!client.isConnected());
        QCOMPARE(changes.size(), 1);
        Clock::advance(WebSocketPushClient::backoffMs(1));
        QTRY_COMPARE_WITH_TIMEOUT(server.connections, 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 5000);
        Clock::reset();
    }

    // The member's own "新消息" alerts arrive with the money form's status
    // popup: the alerts come up one at a time, the popup waits behind them,
    // outlives the form that closes meanwhile, and shows once the last alert
    // is closed.
    void aFormsPopupWaitsBehindTheMembersOwnMessages_data()
    {
        QTest::addColumn<bool>("get");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("popup");
        QTest::newRow("provide") << false << QStringList{QStringLiteral("您提供帮助1000元的申请已提交，请等待匹配。")}
                                 << QStringLiteral("提供成功");
        QTest::newRow("get principal and interest")
            << true
            << QStringList{QStringLiteral("您获取帮助的本金1000元已从余额中扣除，待订单完成。"),
                           QStringLiteral("您获取帮助的利息200元已从余额中扣除，待订单完成。")}
            << QStringLiteral("获取成功");
    }

    void aFormsPopupWaitsBehindTheMembersOwnMessages()
    {
        QFETCH(bool, get);
        QFETCH(QStringList, messages);
        QFETCH(QString, popup);
        QVERIFY(logInB());
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        QPointer<QXNavigationController> nav =
            new QXNavigationController(new PlaceholderViewController(QStringLiteral("首页")));
        PhoneWindow *window = m_delegate->window();
        window->setRootViewController(nav);
        QCoreApplication::processEvents();
        QPointer<ViewController> form;
        if (get) {
            auto *offer = new VLMHOfferViewController;
            form = offer;
            nav->pushViewController(offer, false);
            QTRY_VERIFY_WITH_TIMEOUT(offer->makView() && !offer->makView()->superview(), 5000);
            ScreenDriver::type(offer->textField(1), QStringLiteral("1000"));
            ScreenDriver::type(offer->textField(2), QStringLiteral("200"));
            QTest::mouseClick(offer->findChild<QPushButton *>(QStringLiteral("sureBtn")), Qt::LeftButton);
        } else {
            auto *provide = new VLMHReceviceViewController;
            form = provide;
            nav->pushViewController(provide, false);
            QTRY_VERIFY_WITH_TIMEOUT(provide->maskView() && !provide->maskView()->superview(), 5000);
            ScreenDriver::type(provide->textField(), QStringLiteral("1000"));
            QTest::mouseClick(provide->findChild<QPushButton *>(QStringLiteral("receviceBtn")), Qt::LeftButton);
        }
        QVERIFY(AlertController::current());
        QCOMPARE(AlertController::current()->title(), QStringLiteral("请输入二级密码"));
        QTest::keyClicks(AlertController::current()->textFields().value(0), DemoMember::payPassword);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));

        // The answer and the pushes arrive, in whichever order.
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), popup, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(AlertController::visibleAlerts().size() + AlertController::waitingAlerts().size(),
                                  messages.size(), 5000);
        const auto hudShown = [window] {
            auto *hud = window->findChild<QWidget *>(QStringLiteral("progressHUD"));
            return hud && hud->isVisible();
        };
        QVERIFY(ProgressHUD::isWaitingForAlert());
        QVERIFY(!hudShown());

        // The form closes a second after its success, behind the alert.
        Clock::advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(!form, 3000);
        QCOMPARE(nav->viewControllers().size(), 1);

        for (const QString &message : std::as_const(messages)) {
            // One alert drawn at a time, the popup still waiting.
            QCOMPARE(AlertController::visibleAlerts().size(), 1);
            AlertController *alert = AlertController::current();
            QCOMPARE(alert->title(), QStringLiteral("新消息"));
            QCOMPARE(alert->message(), message);
            int drawn = 0;
            for (AlertController *any : window->findChildren<AlertController *>())
                drawn += any->isVisible();
            QCOMPARE(drawn, 1);
            QVERIFY(ProgressHUD::isWaitingForAlert());
            QVERIFY(!hudShown());
            QTest::mouseClick(alert->actionButton(QStringLiteral("忽略")), Qt::LeftButton);
        }
        QVERIFY(!AlertController::current());
        QVERIFY(hudShown());
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("hudStatusLabel"))->text(), popup);
        ProgressHUD::fireAutoHideNow();
    }
};

QTEST_MAIN(TestPushTravel)
#include "tst_pushtravel.moc"
