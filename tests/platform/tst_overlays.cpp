/*
 * Widget tests for AlertController and ProgressHUD inside a PhoneWindow. They cover alert and
 * action-sheet buttons and layout, one alert on screen at a time with the rest queued, the status
 * popup waiting behind alerts, popup styles checked by grabbing pixels, and the popup's record of
 * kinds and texts. ProgressHUD is used only through static calls and keeps state between tests, so
 * init resets it and cleanup closes any alert left open and runs deferred deletes. One test swaps
 * Qt's object hooks for a moment to see which QObjects outlive a closed sheet.
 */
#include <QtTest>

#include "AlertController.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "ViewController.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <set>

// Qt's object hooks (the table debugging tools use): called as every QObject is
// made and destroyed, so a test can see what outlives its owner.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace {
// Slots of the hook table named above; the test that sets them puts the previous values back
// before checking anything.
constexpr int kAddQObjectHook = 3;
constexpr int kRemoveQObjectHook = 4;
// Objects made and not yet destroyed while the hooks are set; erasing an object made before that
// does nothing.
std::set<QObject *> g_live;
// Every object made while the hooks are set, destroyed since or not.
int g_added = 0;
void objectAdded(QObject *object)
{
    ++g_added;
    g_live.insert(object);
}
void objectRemoved(QObject *object)
{
    g_live.erase(object);
}
} // namespace

class TestOverlays : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each slot: dismiss, then resetHistory, so lastKind and history start empty
        // and the style is back to Light.
        ProgressHUD::dismiss();
        ProgressHUD::resetHistory();
        ProgressHUD::setDefaultStyle(HUDStyle::Light);
    }

    void cleanup()
    {
        // Each dismiss either brings the next waiting alert up as current or leaves none, so the
        // loop ends once the queue is empty.
        while (AlertController *a = AlertController::current())
            a->dismiss();
        // Closed alerts are destroyed by deferred deletes (see the QPointer check below); sending
        // them now keeps them from reaching the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void twoButtonAlertByObjectName()
    {
        PhoneWindow win;
        auto *screen = new ViewController;
        win.setRootViewController(screen);
        win.makeKeyAndVisible();

        QStringList ran;
        auto *alert = AlertController::alert("温馨提示", "确定要退出吗？");
        alert->addAction("取消", AlertActionStyle::Cancel, [&] { ran << "取消"; });
        alert->addAction("确定", AlertActionStyle::Default, [&] { ran << "确定"; });
        alert->show(screen);
        QCOMPARE(AlertController::current(), alert);
        QCOMPARE(alert->title(), QString("温馨提示"));
        QCOMPARE(alert->message(), QString("确定要退出吗？"));
        QCOMPARE(alert->actionTitles(), (QStringList{"取消", "确定"}));
        QCOMPARE(alert->parentWidget(), &win);
        QCOMPARE(alert->geometry(), win.rect());

        // Buttons are found by object name, "alertAction_" followed by the title.
        auto *ok = win.findChild<QPushButton *>("alertAction_确定");
        QVERIFY(ok);
        QVERIFY(ok->isVisible());
        // Side by side: one row.
        QCOMPARE(ok->y(), win.findChild<QPushButton *>("alertAction_取消")->y());
        // A click runs only that button's handler and closes the alert, so no alert is current
        // afterwards.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(ran, QStringList{"确定"});
        QVERIFY(!AlertController::current());
        // A second answer after closing does nothing.
        QPointer<AlertController> guard(alert);
        QVERIFY(!alert->triggerAction("取消"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        QCOMPARE(ran, QStringList{"确定"});
    }

    void secureFieldAndNextAlertFromHandler()
    {
        PhoneWindow win;
        win.setRootViewController(new ViewController);
        win.makeKeyAndVisible();
        QString typed;
        auto *alert = AlertController::alert("请输入二级密码", QString());
        // true asks for a secure field, hence the Password echo mode checked below.
        QLineEdit *field = alert->addTextField(true);
        // The handler reads the field and then opens a new alert from inside itself; that alert
        // becomes current once the first has closed.
        alert->addAction("确定", AlertActionStyle::Default, [&] {
            typed = alert->textFields().first()->text();
            auto *next = AlertController::alert("温馨提示", "done");
            next->addAction("知道了", AlertActionStyle::Cancel);
            next->show();
        });
        alert->show();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QVERIFY(field->isVisible());
        QTest::keyClicks(field, "123456");
        QVERIFY(alert->triggerAction("确定"));
        QCOMPARE(typed, QString("123456"));
        QVERIFY(AlertController::current());
        QCOMPARE(AlertController::current()->message(), QString("done"));
        // An unknown title returns false and leaves the alert open.
        QVERIFY(!AlertController::current()->triggerAction("missing"));
        QVERIFY(AlertController::current()->triggerAction("知道了"));
        QVERIFY(!AlertController::current());
    }

    void actionSheetStacksAndCancelsOutside()
    {
        PhoneWindow win;
        win.setRootViewController(new ViewController);
        win.makeKeyAndVisible();
        QStringList ran;
        auto *sheet = AlertController::actionSheet(QString(), QString());
        sheet->addAction("拍照", AlertActionStyle::Default, [&] { ran << "拍照"; });
        sheet->addAction("从相册选择", AlertActionStyle::Default, [&] { ran << "相册"; });
        sheet->addAction("取消", AlertActionStyle::Cancel, [&] { ran << "取消"; });
        sheet->show();
        auto *camera = sheet->actionButton("拍照");
        auto *library = sheet->actionButton("从相册选择");
        auto *cancel = sheet->actionButton("取消");
        // Positions are mapped into window coordinates, because the buttons need not share a
        // parent; they stack in the order they were added, and Cancel comes last, in the lower
        // half.
        QVERIFY(camera->mapTo(&win, QPoint()).y() < library->mapTo(&win, QPoint()).y());
        QVERIFY(library->mapTo(&win, QPoint()).y() < cancel->mapTo(&win, QPoint()).y());
        QVERIFY(cancel->mapTo(&win, QPoint()).y() > win.height() / 2); // at the bottom
        // A click at the sheet's corner at (10, 10) runs only the Cancel-style action.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(ran, QStringList{"取消"});
    }

    // The light panel over a white screen: its edge is seen; the dark one needs none.
    void lightHudHasAVisibleEdge()
    {
        PhoneWindow win;
        auto *white = new ViewController;
        white->setAutoFillBackground(true);
        QPalette pal = white->palette();
        pal.setColor(QPalette::Window, Qt::white);
        white->setPalette(pal);
        win.setRootViewController(white);
        win.makeKeyAndVisible();

        ProgressHUD::setDefaultStyle(HUDStyle::Light);
        ProgressHUD::showInfoWithStatus("网络不给力哦~");
        auto *hud = win.findChild<QWidget *>("progressHUD");
        QVERIFY(hud && hud->isVisible());
        // Only the popup is grabbed; its pixel at x = 0, halfway down, must be drawn (alpha above
        // 0) and darker than near-white (gray below 235).
        const QImage shot = hud->grab().toImage();
        // Halfway down its left side the panel's edge stands apart from white.
        const QColor edge = shot.pixelColor(0, shot.height() / 2);
        QVERIFY2(edge.alpha() > 0 && qGray(edge.rgb()) < 235, qPrintable(edge.name(QColor::HexArgb)));
        QVERIFY(ProgressHUD::edgeColor().isValid());

        ProgressHUD::setDefaultStyle(HUDStyle::Dark);
        // Dark has no edge colour: edgeColor() is invalid for it.
        QVERIFY(!ProgressHUD::edgeColor().isValid());
        ProgressHUD::setDefaultStyle(HUDStyle::Light);
        ProgressHUD::dismiss();
    }

    // A popup reads the same over any screen: nothing beneath shows through
    // the light panel, and hardly anything through the dark one.
    void popupPanelHidesWhatIsBeneath_data()
    {
        // Stored as int so the column needs no metatype for HUDStyle; HUDStyle(style) turns it
        // back.
        QTest::addColumn<int>("style"); // a HUDStyle
        // The largest per-channel difference allowed between any two samples: 0 means the light
        // panel looks identical over every background.
        QTest::addColumn<int>("leeway"); // how far apart the panel's colour may be
        QTest::newRow("light") << int(HUDStyle::Light) << 0;
        QTest::newRow("dark") << int(HUDStyle::Dark) << 20;
    }
    void popupPanelHidesWhatIsBeneath()
    {
        QFETCH(int, style);
        QFETCH(int, leeway);
        PhoneWindow win;
        auto *screen = new ViewController;
        screen->setAutoFillBackground(true);
        win.setRootViewController(screen);
        win.makeKeyAndVisible();
        ProgressHUD::setDefaultStyle(HUDStyle(style));
        ProgressHUD::showErrorWithStatus("密码错误");
        auto *hud = win.findChild<QWidget *>("progressHUD");
        QVERIFY(hud && hud->isVisible());
        // A point of the panel away from its icon, text and rounded corners.
        const QPoint inside = hud->geometry().topLeft() + QPoint(8, hud->height() / 2);
        QList<QColor> seen;
        // The screen is repainted in three colours and the whole window grabbed each time, so the
        // same point is sampled over white, black and a purple.
        for (const QColor &beneath : {QColor(Qt::white), QColor(Qt::black), QColor(177, 51, 200)}) {
            QPalette pal = screen->palette();
            pal.setColor(QPalette::Window, beneath);
            screen->setPalette(pal);
            seen << win.grab().toImage().pixelColor(inside);
        }
        for (const QColor &color : std::as_const(seen)) {
            for (const QColor &other : std::as_const(seen)) {
                // The largest of the three channel differences; for example, (250,250,250) against
                // (240,245,250) gives 10, inside the dark row's 20.
                const int apart = qMax(qAbs(color.red() - other.red()),
                                       qMax(qAbs(color.green() - other.green()), qAbs(color.blue() - other.blue())));
                QVERIFY2(apart <= leeway, qPrintable(color.name() + " " + other.name()));
            }
        }
        ProgressHUD::setDefaultStyle(HUDStyle::Light);
        ProgressHUD::dismiss();
    }

    // An alert and a status popup never cover each other: a popup asked for
    // while an alert is open waits until it is answered, then stays its whole
    // time; a popup on screen when an alert opens steps back and returns after.
    void alertAndPopupTakeTurns()
    {
        PhoneWindow win;
        win.setRootViewController(new ViewController);
        win.makeKeyAndVisible();
        const auto hudShown = [&win] {
            auto *hud = win.findChild<QWidget *>("progressHUD");
            return hud && hud->isVisible();
        };

        auto *alert = AlertController::alert("新消息", "您的获取订单已匹配");
        alert->addAction("忽略", AlertActionStyle::Cancel);
        alert->addAction("阅读", AlertActionStyle::Default);
        alert->show();
        ProgressHUD::showSuccessWithStatus("提供成功");
        // The status is recorded at once, though it is not shown, and -1 means no hide timer is
        // running yet.
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("提供成功"));
        QVERIFY(ProgressHUD::isWaitingForAlert());
        QVERIFY(!hudShown());
        QCOMPARE(ProgressHUD::pendingAutoHideMs(), -1); // its time has not begun
        QVERIFY(alert->triggerAction("忽略"));
        QVERIFY(hudShown());
        QVERIFY(!ProgressHUD::isWaitingForAlert());
        // The timer starts only once the popup appears, so more than 1000 ms of it remain.
        QVERIFY(ProgressHUD::pendingAutoHideMs() > 1000);

        // The popup is up; an alert comes: the popup waits behind it.
        auto *second = AlertController::alert("新消息", "对方已打款");
        second->addAction("忽略", AlertActionStyle::Cancel);
        second->show();
        QVERIFY(!hudShown());
        // isVisible() still reports the popup as up while its widget is hidden behind the second
        // alert.
        QVERIFY(ProgressHUD::isVisible());
        QVERIFY(second->triggerAction("忽略"));
        QVERIFY(hudShown());
        // fireAutoHideNow() runs the pending hide at once instead of waiting for the timer.
        ProgressHUD::fireAutoHideNow();
        QVERIFY(!hudShown());

        // A waiting popup is not its screen's: the screen's dismissal as it
        // goes leaves it waiting, and it comes up, for its whole time, when the
        // alert is answered. A waiting spinner goes with its screen.
        auto *third = AlertController::alert("提醒", "您的设备不支持相机");
        third->addAction("确定", AlertActionStyle::Default);
        third->show();
        ProgressHUD::showInfoWithStatus("网络不给力哦");
        // While a status popup waits, dismiss and dismissWithDelay leave it waiting; it comes up
        // after the alert with its own text and its full time.
        ProgressHUD::dismiss();
        ProgressHUD::dismissWithDelay(10);
        QVERIFY(ProgressHUD::isWaitingForAlert());
        QVERIFY(third->triggerAction("确定"));
        QVERIFY(hudShown());
        QCOMPARE(win.findChild<QLabel *>("hudStatusLabel")->text(), QStringLiteral("网络不给力哦"));
        QVERIFY(ProgressHUD::pendingAutoHideMs() > 1000);
        ProgressHUD::fireAutoHideNow();

        auto *fourth = AlertController::alert("提醒", "您的设备不支持相机");
        fourth->addAction("确定", AlertActionStyle::Default);
        fourth->show();
        // A spinner asked for and dismissed while an alert is open is dropped: nothing comes up
        // after the alert, and none is reported visible.
        ProgressHUD::show();
        ProgressHUD::dismiss();
        QVERIFY(fourth->triggerAction("确定"));
        QVERIFY(!hudShown());
        QVERIFY(!ProgressHUD::isVisible());
    }

    // A phone shows one alert at a time: those shown while one is open wait,
    // undrawn, and come up in turn as each is closed, over the screen that
    // asked while it lives; a waiting one closed by its maker never comes up.
    void alertsComeUpOneAtATime()
    {
        PhoneWindow win;
        auto *screen = new ViewController;
        win.setRootViewController(screen);
        win.makeKeyAndVisible();
        // Messages of the window's alerts that are actually drawn.
        const auto onScreen = [&win] {
            QStringList out;
            for (AlertController *a : win.findChildren<AlertController *>()) {
                if (a->isVisible())
                    out << a->message();
            }
            return out;
        };

        QStringList read;
        QList<AlertController *> alerts;
        for (const char *text : {"一", "二", "三", "四"}) {
            auto *alert = AlertController::alert("新消息", QString::fromUtf8(text));
            // text points at a string literal, which lives for the whole program, so capturing the
            // pointer by value is sound.
            alert->addAction("忽略", AlertActionStyle::Cancel, [&read, text] { read << QString::fromUtf8(text); });
            alert->show(screen);
            alerts << alert;
        }
        QCOMPARE(onScreen(), QStringList{"一"});
        QCOMPARE(AlertController::current(), alerts.at(0));
        QCOMPARE(AlertController::visibleAlerts().size(), 1);
        QCOMPARE(AlertController::waitingAlerts(),
                 (QList<AlertController *>{alerts.at(1), alerts.at(2), alerts.at(3)}));
        // A waiting alert cannot be answered: it is not on screen.
        QVERIFY(!alerts.at(1)->triggerAction("忽略"));
        // A waiting alert closed by its maker leaves the queue; it never comes up and its handler
        // never runs, so "三" is missing from read.
        alerts.at(2)->dismiss();

        QTest::mouseClick(alerts.at(0)->actionButton("忽略"), Qt::LeftButton);
        QCOMPARE(onScreen(), QStringList{"二"});
        // The next alert is placed over the same window and fills it when its turn comes.
        QCOMPARE(alerts.at(1)->parentWidget(), &win);
        QCOMPARE(alerts.at(1)->geometry(), win.rect());
        QVERIFY(alerts.at(1)->actionButton("忽略")->isVisible());
        QTest::mouseClick(alerts.at(1)->actionButton("忽略"), Qt::LeftButton);
        QCOMPARE(onScreen(), QStringList{"四"});
        // Escape closes the alert and runs its Cancel-style handler, which is why "四" ends up in
        // read.
        QTest::keyClick(alerts.at(3), Qt::Key_Escape);
        QCOMPARE(onScreen(), QStringList());
        QVERIFY(!AlertController::current());
        QVERIFY(AlertController::waitingAlerts().isEmpty());
        QCOMPARE(read, (QStringList{"一", "二", "四"}));
    }

    // An open alert that goes with its window hands its turn on: the next one
    // comes up on the window that is key then.
    void anAlertClosedWithItsWindowHandsItsTurnOn()
    {
        PhoneWindow other;
        other.setRootViewController(new ViewController);
        auto *win = new PhoneWindow;
        win->setRootViewController(new ViewController);
        win->makeKeyAndVisible();
        auto *first = AlertController::alert("提醒", "一");
        first->addAction("确定", AlertActionStyle::Default);
        first->show();
        auto *second = AlertController::alert("提醒", "二");
        second->addAction("确定", AlertActionStyle::Default);
        second->show();
        QCOMPARE(AlertController::current(), first);
        // other is made key before win is deleted, so the next alert's turn lands there; QTRY lets
        // any queued handoff run.
        other.makeKeyAndVisible();
        delete win;
        QTRY_COMPARE(AlertController::current(), second);
        QCOMPARE(second->parentWidget(), &other);
        QVERIFY(second->isVisible());
    }

    // A sheet with buttons only makes no text layout it could lose.
    void sheetWithoutTextsLeavesNoLayoutBehind()
    {
        PhoneWindow win;
        win.setRootViewController(new ViewController);
        win.makeKeyAndVisible();
        // QVERIFY inside the lambda returns only from the lambda, and QtTest still records the
        // failure.
        const auto showAndClose = [] {
            auto *sheet = AlertController::actionSheet(QString(), QString());
            sheet->addAction("拍照", AlertActionStyle::Default, [] {});
            sheet->addAction("取消", AlertActionStyle::Cancel, [] {});
            sheet->show();
            // Events are processed so the sheet is fully shown and laid out before it closes.
            QCoreApplication::processEvents();
            QVERIFY(sheet->triggerAction("取消"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // The first run makes the objects that are created once per process, so they are not
        // counted on the second run.
        showAndClose(); // what is made once per process is made now

        // The hooks in place are saved, ours are installed just around the second run, and the
        // saved values are put back before anything is inspected.
        const quintptr added = qtHookData[kAddQObjectHook];
        const quintptr removed = qtHookData[kRemoveQObjectHook];
        g_live.clear();
        g_added = 0;
        qtHookData[kAddQObjectHook] = reinterpret_cast<quintptr>(&objectAdded);
        qtHookData[kRemoveQObjectHook] = reinterpret_cast<quintptr>(&objectRemoved);
        showAndClose();
        qtHookData[kAddQObjectHook] = added;
        qtHookData[kRemoveQObjectHook] = removed;

        int layouts = 0;
        // g_live holds only objects made during the hooked run and still alive, so qobject_cast on
        // them is valid.
        for (QObject *object : g_live)
            layouts += qobject_cast<QLayout *>(object) != nullptr;
        g_live.clear();
        // Without this check, a run in which the hooks were never called would pass with 0
        // layouts.
        QVERIFY(g_added > 10); // the hooks saw the sheet being made
        QCOMPARE(layouts, 0);
    }

    void hudKindsHistoryAndAutoHide()
    {
        PhoneWindow win;
        win.setRootViewController(new ViewController);
        win.makeKeyAndVisible();

        ProgressHUD::show();
        QCOMPARE(ProgressHUD::lastKind(), HUDKind::Spinner);
        QVERIFY(ProgressHUD::isVisible());
        QCOMPARE(ProgressHUD::pendingAutoHideMs(), -1); // the spinner stays
        auto *hud = win.findChild<QWidget *>("progressHUD");
        QVERIFY(hud && hud->isVisible());
        // The spinner lets taps through to the screen beneath it.
        QVERIFY(hud->testAttribute(Qt::WA_TransparentForMouseEvents));

        ProgressHUD::showErrorWithStatus("密码错误");
        QCOMPARE(ProgressHUD::lastKind(), HUDKind::Error);
        QCOMPARE(ProgressHUD::lastStatus(), QString("密码错误"));
        QCOMPARE(win.findChild<QLabel *>("hudStatusLabel")->text(), QString("密码错误"));
        const int ms = ProgressHUD::pendingAutoHideMs();
        // Status popups hide themselves after more than 1 s and at most 2 s.
        QVERIFY2(ms > 1000 && ms <= 2000, qPrintable(QString::number(ms)));
        ProgressHUD::fireAutoHideNow();
        QVERIFY(!ProgressHUD::isVisible());
        QVERIFY(!hud->isVisible());
        // The last texts stay readable after hiding.
        QCOMPARE(ProgressHUD::lastStatus(), QString("密码错误"));

        ProgressHUD::showInfoWithStatus("网络不给力哦~");
        ProgressHUD::showSuccessWithStatus("成功");
        ProgressHUD::showWithStatus("加载中");
        // Later shows replace the popup, and a spinner shown last leaves no hide timer running.
        QCOMPARE(ProgressHUD::pendingAutoHideMs(), -1); // a spinner cancels the popup's timer
        ProgressHUD::dismissWithDelay(10);
        QTRY_VERIFY(!ProgressHUD::isVisible());
        // Every show is recorded in order with its kind and status; a spinner with no text records
        // an empty status.
        const QList<QPair<HUDKind, QString>> expected{{HUDKind::Spinner, ""},
                                                      {HUDKind::Error, "密码错误"},
                                                      {HUDKind::Info, "网络不给力哦~"},
                                                      {HUDKind::Success, "成功"},
                                                      {HUDKind::Spinner, "加载中"}};
        QCOMPARE(ProgressHUD::history(), expected);
        ProgressHUD::resetHistory();
        QVERIFY(ProgressHUD::history().isEmpty());
        QCOMPARE(ProgressHUD::lastKind(), HUDKind::None);
    }

    void hudHidesByItselfOnATimer()
    {
        ProgressHUD::showInfoWithStatus("x");
        QVERIFY(ProgressHUD::isVisible());
        // 2500 ms is more than the 2000 ms at most measured above for a status popup.
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressHUD::isVisible(), 2500);
    }

    void hudStyles()
    {
        ProgressHUD::setDefaultStyle(HUDStyle::Dark);
        QCOMPARE(ProgressHUD::defaultStyle(), HUDStyle::Dark);
        QCOMPARE(ProgressHUD::backgroundColor(), QColor(43, 43, 43, 242));
        QCOMPARE(ProgressHUD::foregroundColor(), QColor(Qt::white));
        ProgressHUD::setDefaultStyle(HUDStyle::Light);
        QVERIFY(ProgressHUD::backgroundColor().lightness() > 240);
        QVERIFY(ProgressHUD::foregroundColor().lightness() < 60);
        ProgressHUD::setBackgroundColor(QColor(1, 2, 3));
        // Setting a colour by hand switches the style to Custom.
        QCOMPARE(ProgressHUD::defaultStyle(), HUDStyle::Custom);
        QCOMPARE(ProgressHUD::backgroundColor(), QColor(1, 2, 3));
        // Light is restored so the next slot starts from the default.
        ProgressHUD::setDefaultStyle(HUDStyle::Light);
    }

    // A refused login turns the popup already shown dark.
    void colourChangeRestylesVisiblePopup()
    {
        PhoneWindow win;
        win.setRootViewController(new ViewController);
        win.makeKeyAndVisible();
        ProgressHUD::setDefaultStyle(HUDStyle::Custom);
        ProgressHUD::showErrorWithStatus("密码错误");
        // The colours change while the popup is already up, and the label's text colour and the
        // panel must follow at once.
        ProgressHUD::setBackgroundColor(QColor(43, 43, 43, 179));
        ProgressHUD::setForegroundColor(Qt::white);
        auto *label = win.findChild<QLabel *>("hudStatusLabel");
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        const QImage shot = win.findChild<QWidget *>("progressHUD")->grab().toImage();
        // Sampled at the panel's horizontal centre, 4 px above its bottom edge; a lightness below
        // 128 shows the new dark background was painted.
        QVERIFY(QColor(shot.pixel(shot.width() / 2, shot.height() - 4)).lightness() < 128);
        ProgressHUD::dismiss();
        ProgressHUD::setDefaultStyle(HUDStyle::Light);
    }

};

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
