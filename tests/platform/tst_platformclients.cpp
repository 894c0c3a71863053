/*
 * Tests the app's platform service layer: the PlatformClients registry for push, share, SMS and
 * analytics, the recording doubles that log calls and answer when told, the local clients that
 * answer without a remote service, the WebSocket push client's retry schedule, URL opening, the
 * screen registry and the photo picker. initTestCase builds one PhoneWindow with a root
 * ViewController, and the tests use it as the presenter for alerts, share sheets and file dialogs.
 * cleanup runs after every test and resets the shared globals: open alerts, Clock, the installed
 * clients, the URL opener hooks and the HUD history. Without that reset, state left by one test
 * would change the next. Clock gives a controllable time, so back-off and code expiry are stepped
 * with Clock::advance instead of real waiting.
 */
#include <QtTest>

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include "AlertController.h"
#include "Clock.h"
#include "LocalPushClient.h"
#include "LocalShareClient.h"
#include "LocalSmsClient.h"
#include "NavigationController.h"
#include "Pasteboard.h"
#include "PhoneWindow.h"
#include "PhotoPicker.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "ProgressHUD.h"
#include "RecordingAnalyticsClient.h"
#include "RecordingPushClient.h"
#include "RecordingShareClient.h"
#include "RecordingSmsClient.h"
#include "ScreenRegistry.h"
#include "UrlOpener.h"
#include "ViewController.h"
#include "WebSocketChannel.h"
#include "WebSocketPushClient.h"

namespace {

// Runs `commit` and waits for its asynchronous answer.
QString answerOf(const std::function<void(SmsClient::Callback)> &call)
{
    QString answer = QStringLiteral("<none>");
    call([&](const QString &error) { answer = error; });
    // Spins the event loop for up to 2000 ms, so this works whether the callback runs
    // synchronously or later; on timeout the marker is returned and the caller's QCOMPARE fails
    // showing it.
    QTest::qWaitFor([&] { return answer != QLatin1String("<none>"); }, 2000);
    return answer;
}

} // namespace

class tst_PlatformClients : public QObject
{
    Q_OBJECT

private:
    // Shared across all tests and deleted in cleanupTestCase; the WebSocket paint test makes it
    // key again after using a window of its own.
    PhoneWindow *m_window = nullptr;
    // Root screen of m_window, passed as the presenting controller to share and picker calls.
    ViewController *m_screen = nullptr;

private slots:
    void initTestCase()
    {
        // Qt's test mode sends standard locations to test-only folders, so anything the picker or
        // clients store does not touch the user's real files.
        QStandardPaths::setTestModeEnabled(true);
        ViewController::setAnimationsEnabled(false);
        m_window = new PhoneWindow;
        m_screen = new ViewController;
        m_window->setRootViewController(m_screen);
        // Presented alerts and embedded dialogs need a key, visible window to appear in.
        m_window->makeKeyAndVisible();
    }
    void cleanupTestCase() { delete m_window; }
    void cleanup()
    {
        // Loops because alerts can stack (the share test shows a sheet, then a notice); a dismiss
        // that leaves another alert current keeps the loop going.
        while (AlertController *alert = AlertController::current())
            alert->dismiss();
        Clock::reset();
        PlatformClients::reset();
        // An empty opener and override -1 put both hooks back; the telephone test sets the
        // override to 0 (no handler) and 1 (handler present).
        UrlOpener::setSystemOpener({});
        UrlOpener::setTelephoneHandlerOverride(-1);
        ProgressHUD::resetHistory();
    }

    void recordingDoublesStandInAndRecord()
    {
        RecordingPushClient *push = nullptr;
        RecordingShareClient *share = nullptr;
        RecordingSmsClient *sms = nullptr;
        RecordingAnalyticsClient *analytics = nullptr;
        // install fills the four out-pointers with new doubles and puts them in the registry,
        // which the next four checks confirm.
        PlatformDoubles::install(&push, &share, &sms, &analytics);
        QCOMPARE(PlatformClients::push(), push);
        QCOMPARE(PlatformClients::share(), share);
        QCOMPARE(PlatformClients::sms(), sms);
        QCOMPARE(PlatformClients::analytics(), analytics);

        PlatformClients::push()->registerForRemoteNotifications(PushClient::AllTypes);
        PlatformClients::push()->setup({}, "key", "Publish channel", true);
        QList<int> tagAnswers;
        QString answeredAlias;
        PlatformClients::push()->setTags({"ios"}, "13800138000",
                                         [&](int code, const QSet<QString> &, const QString &alias) {
                                             tagAnswers << code;
                                             answeredAlias = alias;
                                         });
        QCOMPARE(push->callNames(), (QStringList{"registerForRemoteNotifications", "setup", "setTags"}));
        // Arguments are recorded in call order, with the empty first argument kept as an empty
        // QVariantMap.
        QCOMPARE(push->calls()[1].args, (QVariantList{QVariantMap(), "key", "Publish channel", true}));
        QCOMPARE(push->calls()[2].args, (QVariantList{QStringList{"ios"}, "13800138000"}));
        // The double holds the tag callback until answerTags is called, so code under test can be
        // checked in its waiting state.
        QVERIFY(tagAnswers.isEmpty());
        QVERIFY(push->answerTags(6002));
        QCOMPARE(tagAnswers, QList<int>{6002});
        QCOMPARE(answeredAlias, QStringLiteral("13800138000"));
        QVERIFY(!push->answerTags());

        QSignalSpy received(push, &PushClient::remoteNotificationReceived);
        const QVariantMap payload{{"type", 1}, {"task_id", 7}};
        // Injection emits remoteNotificationReceived synchronously with the payload and the second
        // flag, so the spy can be read right away without waiting.
        push->injectRemoteNotification(payload, true);
        QCOMPARE(received.count(), 1);
        QCOMPARE(received[0][0].toMap(), payload);
        QCOMPARE(received[0][1].toBool(), true);

        PlatformClients::share()->registerApp("sharekey", {SharePlatform::SinaWeibo, SharePlatform::WeChat},
                                              [](SharePlatform p, QVariantMap &info) {
                                                  if (p == SharePlatform::WeChat)
                                                      info[ShareClient::AppIdKey] = "wx1";
                                              });
        // The platforms are recorded as their integer enum values, in the order they were passed.
        QCOMPARE(share->calls()[0].args[1].toList(), (QVariantList{1, 997}));
        // The configuration callback runs once per platform, and the double stores each resulting
        // info map under the platform's number as a string key; only the WeChat entry gets an app
        // id here.
        QCOMPARE(share->calls()[0].args[2].toMap().value("997").toMap().value("appId").toString(),
                 QStringLiteral("wx1"));
        QList<ShareState> states;
        PlatformClients::share()->share({"text", {}, QUrl("https://example.invalid/i"), "title", "textlink"}, m_screen,
                                        [&](ShareState s, const QString &) { states << s; });
        // Like tags, the share outcome is held until the test calls finishShare, which returns
        // true because a share was pending.
        QVERIFY(states.isEmpty());
        QVERIFY(share->finishShare(ShareState::Success));
        QCOMPARE(states, QList<ShareState>{ShareState::Success});

        QString smsAnswer = "<none>";
        PlatformClients::sms()->commitVerificationCode("000000", "13800138000", "86",
                                                       [&](const QString &e) { smsAnswer = e; });
        QCOMPARE(smsAnswer, QStringLiteral("验证码错误"));
        PlatformClients::sms()->commitVerificationCode("123456", "13800138000", "86",
                                                       [&](const QString &e) { smsAnswer = e; });
        QCOMPARE(smsAnswer, QString());
        QCOMPARE(sms->calls()[1].args, (QVariantList{"123456", "13800138000", "86"}));

        PlatformClients::analytics()->start("akey", "App Store");
        PlatformClients::analytics()->setAppVersion("1.0.0");
        QCOMPARE(analytics->configuration().channel, QStringLiteral("App Store"));
        QCOMPARE(analytics->configuration().appVersion, QStringLiteral("1.0.0"));
        QCOMPARE(analytics->callNames(), (QStringList{"start", "setAppVersion"}));

        // After reset the registry hands out its default clients again, so push() is no longer the
        // recording double.
        PlatformClients::reset();
        QVERIFY(qobject_cast<RecordingPushClient *>(PlatformClients::push()) == nullptr);
    }

    // With no push service, registering still ends in a device token and tags
    // are accepted; both answers come later, as the start-up code expects.
    void localPushAnswersLikeAService()
    {
        LocalPushClient push;
        QSignalSpy tokens(&push, &PushClient::deviceTokenReceived);
        push.registerForRemoteNotifications(PushClient::AllTypes);
        // The token is never emitted inside the call itself, so code that connects after
        // registering still receives it.
        QCOMPARE(tokens.size(), 0);
        QVERIFY(tokens.wait(1000));
        // The generated device token is 32 bytes long.
        QCOMPARE(tokens.first().first().toByteArray().size(), 32);

        int code = -1;
        QString alias;
        push.setTags({"ios"}, "13800138000", [&](int c, const QSet<QString> &, const QString &a) {
            code = c;
            alias = a;
        });
        QCOMPARE(code, -1);
        QCOMPARE(push.tags(), (QSet<QString>{"ios"}));
        // Code 0 is the success answer, and the alias passed in is echoed back.
        QTRY_COMPARE(code, 0);
        QCOMPARE(alias, QStringLiteral("13800138000"));
    }

    // The channel waits for the window's first paint (it needs the network
    // module, which drawing the first screen does not), and once a window has
    // painted, work asked to wait for that paint waits no longer.
    void webSocketPushOpensAfterTheFirstPaint()
    {
        auto *window = new PhoneWindow;
        window->setRootViewController(new ViewController);
        window->makeKeyAndVisible();
        // A window that was just shown has not painted yet, which is what this test needs.
        QVERIFY(!window->hasPainted());
        int attempts = 0;
        // The factory returns nullptr, so no real socket is opened; it only counts how often a
        // channel is asked for.
        WebSocketPushClient push(QUrl(QStringLiteral("wss://127.0.0.1:1/push")), [&](QObject *) -> WebSocketChannel * {
            ++attempts;
            return nullptr;
        });
        push.registerForRemoteNotifications(PushClient::AllTypes);
        // Registering before the first paint defers the attempt instead of making it.
        QCOMPARE(attempts, 0);
        QTRY_VERIFY(window->hasPainted());
        QTRY_COMPARE(attempts, 1);

        bool called = false;
        // Asked after the window has painted, the callback still runs (possibly on a later turn,
        // hence QTRY_VERIFY) instead of waiting for another paint.
        window->callAfterFirstPaint(window, [&called] { called = true; });
        QTRY_VERIFY(called);
        delete window;
        // The extra window is gone, so the shared window is made key again for the tests that
        // follow.
        m_window->makeKeyAndVisible();
    }

    // Without the network module no channel can be made: every attempt fails
    // at once and the next waits its back-off, as with an unreachable service;
    // one retry is ever pending and the device token still comes.
    void webSocketPushWithoutTheNetworkRetriesOnItsBackOff()
    {
        // With a fixed clock, scheduled retries fire only through Clock::advance, which makes each
        // back-off exact.
        Clock::setFixedNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        int attempts = 0;
        WebSocketPushClient push(QUrl(QStringLiteral("wss://127.0.0.1:1/push")), [&](QObject *) -> WebSocketChannel * {
            ++attempts;
            return nullptr;
        });
        QSignalSpy tokens(&push, &PushClient::deviceTokenReceived);
        QSignalSpy changes(&push, &WebSocketPushClient::connectedChanged);
        push.registerForRemoteNotifications(PushClient::AllTypes);
        // Here the shared window has already painted, so registering tries at once; the failure
        // schedules exactly one retry.
        QCOMPARE(attempts, 1);
        QCOMPARE(Clock::scheduledCount(), 1);
        // For each failure count n, the retry does not fire at backoffMs(n) - 1 ms and does fire 1
        // ms later. Example: after the first failure, attempts stays 1 until the full backoffMs(1)
        // has passed and then becomes 2. One retry stays scheduled throughout, and attempts ends
        // at 10.
        for (int failures = 1; failures <= 9; ++failures) {
            Clock::advance(WebSocketPushClient::backoffMs(failures) - 1);
            QCOMPARE(attempts, failures);
            Clock::advance(1);
            QCOMPARE(attempts, failures + 1);
            QCOMPARE(Clock::scheduledCount(), 1);
        }

        bool answered = false;
        push.setTags({"ios"}, "13800138000", [&](int, const QSet<QString> &, const QString &) { answered = true; });
        // setTags itself prompts one more attempt, from 10 to 11, instead of waiting for the
        // scheduled retry.
        QCOMPARE(attempts, 11);
        QVERIFY(tokens.wait(1000));
        QVERIFY(!push.isConnected());
        QVERIFY(changes.isEmpty());
        QVERIFY(!answered);
    }

    void localSmsShowsTheCodeAndChecksIt()
    {
        LocalSmsClient sms;
        // An empty development code means requested codes are generated, so lastSentCode gives a
        // fresh six-character code.
        sms.setDevelopmentCode(QString());
        const QString phone = "13800138000";
        // Before any code was requested for this phone, any code gets noCodeText.
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode("123456", phone, "86", cb); }),
                 LocalSmsClient::noCodeText());

        QCOMPARE(answerOf([&](auto cb) { sms.getVerificationCode(phone, "86", cb); }), QString());
        const QString code = sms.lastSentCode(phone);
        QCOMPARE(code.size(), 6);
        QVERIFY(ProgressHUD::lastStatus().contains(code)); // where the member reads it

        // Picks a code that is sure to differ from the sent one, whatever that one is.
        const QString wrong = code == "111111" ? "222222" : "111111";
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode(wrong, phone, "86", cb); }),
                 LocalSmsClient::wrongCodeText());
        // A code of spaces only counts as empty, not wrong.
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode("  ", phone, "86", cb); }),
                 LocalSmsClient::emptyCodeText());
        // Codes belong to one phone number; the right code for another number finds none.
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode(code, "13900139000", "86", cb); }),
                 LocalSmsClient::noCodeText());
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode(code, phone, "86", cb); }), QString());
        // A code serves once.
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode(code, phone, "86", cb); }),
                 LocalSmsClient::noCodeText());

        // A phone number with letters is refused with badPhoneText before any code is made.
        QCOMPARE(answerOf([&](auto cb) { sms.getVerificationCode("12ab", "86", cb); }), LocalSmsClient::badPhoneText());
    }

    void localSmsCodesExpire()
    {
        Clock::setFixedNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        LocalSmsClient sms;
        const QString phone = "13800138000";
        answerOf([&](auto cb) { sms.getVerificationCode(phone, "86", cb); });
        const QString code = sms.lastSentCode(phone);
        // Moves time one second past CodeLifetimeSecs (converted to ms), so the code has just
        // expired when it is checked.
        Clock::advance((LocalSmsClient::CodeLifetimeSecs + 1) * 1000);
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode(code, phone, "86", cb); }),
                 LocalSmsClient::expiredCodeText());
    }

    void localSmsAcceptsTheDevelopmentCodeOnlyAfterARequest()
    {
        LocalSmsClient sms;
        sms.setDevelopmentCode("123456");
        const QString phone = "13800138000";
        // A set development code is still refused until a code has been requested for that phone;
        // after the request it passes.
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode("123456", phone, "86", cb); }),
                 LocalSmsClient::noCodeText());
        answerOf([&](auto cb) { sms.getVerificationCode(phone, "86", cb); });
        QCOMPARE(answerOf([&](auto cb) { sms.commitVerificationCode("123456", phone, "86", cb); }), QString());
    }

    void localShareCopiesTheLinkAndReportsFailure()
    {
        LocalShareClient share;
        // The sheet gets one action per registered platform plus a cancel action, in an order that
        // differs from the registration order.
        share.registerApp("k", {SharePlatform::SinaWeibo, SharePlatform::WeChat, SharePlatform::QQ}, {});
        Pasteboard::setString("before");
        QList<QPair<ShareState, QString>> outcomes;
        ShareParams params;
        params.url = QUrl("https://127.0.0.1/invite?code=42");
        share.share(params, m_screen, [&](ShareState s, const QString &e) { outcomes << qMakePair(s, e); });

        AlertController *sheet = AlertController::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->actionTitles(), (QStringList{"微信", "QQ", "微博", "取消"}));
        QVERIFY(sheet->triggerAction("微信"));
        // Choosing a platform copies the share URL to the pasteboard synchronously.
        QCOMPARE(Pasteboard::string(), QStringLiteral("https://127.0.0.1/invite?code=42"));
        // The not-installed notice comes later, as a new alert that replaces the sheet.
        QTRY_VERIFY(AlertController::current() && AlertController::current() != sheet);
        AlertController *notice = AlertController::current();
        QCOMPARE(notice->message(), LocalShareClient::notInstalledText(SharePlatform::WeChat, true));
        // The outcome waits for the notice to be confirmed; it then arrives once, as Fail, with an
        // error mentioning the copied link.
        QVERIFY(outcomes.isEmpty()); // reported once the member has read it
        QVERIFY(notice->triggerAction("确定"));
        QCOMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes[0].first, ShareState::Fail);
        QVERIFY(outcomes[0].second.contains("链接已复制"));

        share.share(params, m_screen, [&](ShareState s, const QString &e) { outcomes << qMakePair(s, e); });
        QTRY_VERIFY(AlertController::current());
        // Cancelling the sheet reports Cancel straight away, with no notice in between.
        QVERIFY(AlertController::current()->triggerAction("取消"));
        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes[1].first, ShareState::Cancel);
    }

    void telephoneWithoutHandlerShowsTheNumber()
    {
        QList<QUrl> systemOpened;
        UrlOpener::setSystemOpener([&](const QUrl &url) {
            systemOpened << url;
            return true;
        });
        // Override 0 acts as a device with no telephone handler: the tel URL is not passed to the
        // system opener.
        UrlOpener::setTelephoneHandlerOverride(0);
        // openURL still returns true and records the URL, then shows the number in an alert with
        // an action that copies it.
        QVERIFY(UrlOpener::openURL(QUrl("tel:13800138000")));
        QCOMPARE(UrlOpener::lastOpened(), QUrl("tel:13800138000"));
        QVERIFY(systemOpened.isEmpty());
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QVERIFY(alert->message().contains("13800138000"));
        QVERIFY(alert->triggerAction("复制号码"));
        QCOMPARE(Pasteboard::string(), QStringLiteral("13800138000"));

        // With override 1, tel URLs go to the system opener like any other URL; an empty URL is
        // refused with false.
        UrlOpener::setTelephoneHandlerOverride(1);
        QVERIFY(UrlOpener::openURL(QUrl("tel:10086")));
        QVERIFY(UrlOpener::openURL(QUrl("https://127.0.0.1/update")));
        QCOMPARE(systemOpened, (QList<QUrl>{QUrl("tel:10086"), QUrl("https://127.0.0.1/update")}));
        QVERIFY(!UrlOpener::openURL(QUrl()));
    }

    void screenRegistryFallsBackToPlaceholders()
    {
        ScreenRegistry registry;
        // An unregistered name gives a PlaceholderViewController that uses the name as its title
        // and, once its view loads, as its label text.
        QScopedPointer<ViewController> unknown(registry.create("VLMAMsgViewController"));
        auto *placeholder = qobject_cast<PlaceholderViewController *>(unknown.data());
        QVERIFY(placeholder);
        QCOMPARE(placeholder->objectName(), QStringLiteral("placeholderScreen"));
        QCOMPARE(placeholder->title(), QStringLiteral("VLMAMsgViewController"));
        placeholder->loadViewIfNeeded();
        QCOMPARE(placeholder->findChild<QLabel *>("placeholderTitle")->text(), QStringLiteral("VLMAMsgViewController"));

        QScopedPointer<ViewController> titled(
            registry.create("VLMAPayInfoViewController", {{"title", "提供-打款详情"}, {"orderChildId", 5}}));
        QCOMPARE(titled->title(), QStringLiteral("提供-打款详情"));
        QCOMPARE(qobject_cast<PlaceholderViewController *>(titled.data())->arguments().value("orderChildId").toInt(),
                 5);

        QVariantMap seen;
        // A registered factory gets the arguments passed to create; the map is captured to check
        // that.
        registry.registerScreen("Built", [&](const QVariantMap &args) {
            seen = args;
            auto *screen = new ViewController;
            screen->setObjectName("built");
            return screen;
        });
        registry.registerScreen("Refuses", [](const QVariantMap &) { return nullptr; });
        QScopedPointer<ViewController> built(registry.create("Built", {{"billId", 3}}));
        QCOMPARE(built->objectName(), QStringLiteral("built"));
        QCOMPARE(seen.value("billId").toInt(), 3);
        QScopedPointer<ViewController> refused(registry.create("Refuses"));
        QVERIFY(qobject_cast<PlaceholderViewController *>(refused.data()));

        // With no navigation factory registered, the default wraps the root as the only
        // controller.
        QScopedPointer<NavigationController> plain(registry.createNavigation(new ViewController));
        QCOMPARE(plain->viewControllers().size(), 1);
        // A registered navigation factory replaces the default for later createNavigation calls.
        registry.registerNavigationFactory([](ViewController *root) {
            auto *nav = new NavigationController(root);
            nav->setObjectName("appNavigation");
            return nav;
        });
        QScopedPointer<NavigationController> own(registry.createNavigation(new ViewController));
        QCOMPARE(own->objectName(), QStringLiteral("appNavigation"));
    }

    void photoPickerLibraryAndNoCamera()
    {
        // In this environment the camera is unavailable and the library is available.
        QVERIFY(!PhotoPicker::isSourceTypeAvailable(PhotoPicker::Source::Camera));
        QVERIFY(PhotoPicker::isSourceTypeAvailable(PhotoPicker::Source::PhotoLibrary));

        // The camera says so plainly, then counts as cancelled.
        bool cancelled = false;
        // The image callback fails the test if called; confirming the alert must run only the
        // cancel callback.
        PhotoPicker::pickFromCamera(
            m_screen, [](QImage) { QFAIL("no camera here"); }, [&] { cancelled = true; });
        QVERIFY(AlertController::current());
        QCOMPARE(AlertController::current()->message(), QStringLiteral("此设备没有相机"));
        QVERIFY(AlertController::current()->triggerAction("确定"));
        QVERIFY(cancelled);

        // The library: a file dialog that leaves the event loop running.
        QTemporaryDir dir;
        QImage source(6, 4, QImage::Format_RGB32);
        source.fill(Qt::magenta);
        QVERIFY(source.save(dir.filePath("proof.png")));
        // A text file with an image extension, used to check how the picker handles an unreadable
        // image.
        QFile text(dir.filePath("note.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();

        QImage picked;
        int cancels = 0;
        auto pick = [&] {
            PhotoPicker::pickFromLibrary(
                m_screen, [&](QImage image) { picked = image; }, [&] { ++cancels; });
        };
        pick();
        QFileDialog *dialog = PhotoPicker::currentDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // A screen of the phone: inside its window, which keeps its width, and
        // in the phone's language.
        const int width = m_window->width();
        // The dialog is a child widget inside m_window, not a top-level window; it fits in the
        // window's rect and leaves the window's width unchanged.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->parentWidget(), m_window);
        QVERIFY(m_window->rect().contains(dialog->geometry()));
        QCOMPARE(m_window->width(), width);
        QStringList buttons;
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        // On failure, QVERIFY2 prints the button texts that were found.
        QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join(',')));
        dialog->selectFile(dir.filePath("proof.png"));
        // QFileDialog declares accept() protected; calling it through QDialog's public accept
        // still runs the file dialog's override.
        static_cast<QDialog *>(dialog)->accept();
        QCOMPARE(picked.size(), QSize(6, 4));
        QCOMPARE(cancels, 0);
        // The closed dialog is deleted later, so currentDialog() clears only after events run.
        QTRY_VERIFY(!PhotoPicker::currentDialog());

        pick();
        PhotoPicker::currentDialog()->selectFile(dir.filePath("note.png"));
        static_cast<QDialog *>(PhotoPicker::currentDialog())->accept();
        // A file that does not load as an image counts as a cancel and shows an Info HUD.
        QCOMPARE(cancels, 1);
        QCOMPARE(ProgressHUD::lastKind(), HUDKind::Info);
        QTRY_VERIFY(!PhotoPicker::currentDialog());

        pick();
        PhotoPicker::currentDialog()->reject();
        QCOMPARE(cancels, 2);
        QTRY_VERIFY(!PhotoPicker::currentDialog());

        // Test hook: the next pick answers at once.
        QImage injected(2, 2, QImage::Format_RGB32);
        injected.fill(Qt::cyan);
        // The injected image goes to the next pick synchronously and no dialog is made.
        PhotoPicker::setNextPickedImage(injected);
        pick();
        QCOMPARE(picked, injected);
        QVERIFY(!PhotoPicker::currentDialog());
    }

    // The album opens where there are pictures: the platform's pictures
    // folder (the home folder while there is none), then the folder the
    // member last picked from, for as long as that folder exists.
    void albumOpensAtPicturesThenAtTheLastFolder()
    {
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        // Points HOME at a temporary folder so the pictures location falls under it; the scope
        // guard puts HOME back even when a check fails and returns early.
        qputenv("HOME", home.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("HOME", realHome); });
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(pictures.startsWith(home.path()));
        // Opens a picker, reads the canonical path of the dialog's directory, then rejects it and
        // flushes deferred deletes so currentDialog() is empty for the next call.
        const auto opensAt = [this] {
            PhotoPicker::pickFromLibrary(m_screen, [](QImage) {});
            QFileDialog *dialog = PhotoPicker::currentDialog();
            const QString at = dialog ? QDir(dialog->directory()).canonicalPath() : QString();
            if (dialog)
                dialog->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return at;
        };

        QCOMPARE(opensAt(), QDir(home.path()).canonicalPath());
        QVERIFY(QDir().mkpath(pictures));
        QCOMPARE(opensAt(), QDir(pictures).canonicalPath());

        const QString elsewhere = home.filePath("收据");
        QVERIFY(QDir().mkpath(elsewhere));
        QImage picture(3, 3, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(elsewhere + "/proof.png"));
        QImage picked;
        PhotoPicker::pickFromLibrary(m_screen, [&](QImage image) { picked = image; });
        QVERIFY(PhotoPicker::currentDialog());
        PhotoPicker::currentDialog()->selectFile(elsewhere + "/proof.png");
        static_cast<QDialog *>(PhotoPicker::currentDialog())->accept();
        QCOMPARE(picked.size(), QSize(3, 3));
        // Flushes the deletion of the accepted dialog before the next open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(opensAt(), QDir(elsewhere).canonicalPath());
        QCOMPARE(opensAt(), QDir(elsewhere).canonicalPath()); // kept, also after a cancel

        // Once the remembered folder is gone, the picker falls back to the pictures folder.
        QVERIFY(QDir(elsewhere).removeRecursively());
        QCOMPARE(opensAt(), QDir(pictures).canonicalPath());
    }
};

// QTEST_MAIN creates a QApplication, which the windows, alerts and file dialogs need.
QTEST_MAIN(tst_PlatformClients)
#include "tst_platformclients.moc"
