/*
 * Tests two loading and error overlays and checks only their visible state and callbacks.
 * QXMaskView turns from its spinning indicator to an error picture plus reload button when given a
 * title type, and its reload button runs a kept action and goes back to loading. VLMMaskView
 * builds its layout in code from a type and rebuilds it when the title type is set, so its
 * spinner, picture and button come and go. Reloads on VLMMaskView only reach a weakly held
 * delegate, and both overlays also take a target plus an action name that they invoke by that
 * name.
 */
#include "ImageView.h"
#include "ActivityIndicatorView.h"
#include "QXMaskView.h"
#include "VLMMaskView.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// A screen-like target for the overlays' target/action pairs.
class Target : public QObject
{
    Q_OBJECT
public:
    // Counts each call made through an overlay's target/action pair, so a test can tell an action
    // that was performed from one that was only kept.
    int requests = 0;
    // Q_INVOKABLE lets the overlays find this by the name string they are given; "noSuchOperation"
    // matches no invokable here.
    Q_INVOKABLE void startRequest() { ++requests; }
};

class MaskDelegate : public QObject,
                 public RWMaskViewDelegate
{
    Q_OBJECT
public:
    // Records, in order, each overlay that reported a reload click, so a test checks both how many
    // reports came and from which overlay.
    QList<VLMMaskView *> reloads;
    void maskViewDidReloadData(VLMMaskView *maskView) override { reloads << maskView; }
};

static bool shown(QWidget *w)
{
    // isVisibleTo the parent reads the widget's own shown or hidden state even when no window is
    // on screen, and a null widget counts as hidden.
    return w && w->isVisibleTo(w->parentWidget());
}

class TestQXMaskView : public QObject
{
    Q_OBJECT
private slots:
    void newOverlayIsLoading()
    {
        QXMaskView mask;
        // A fresh overlay starts loading: the indicator spins while the picture and button stay
        // hidden.
        QVERIFY(mask.activityIndicator()->isAnimating());
        QVERIFY(!shown(mask.imageView()));
        QVERIFY(!shown(mask.reloadBtn()));
        QCOMPARE(mask.reloadBtn()->objectName(), QStringLiteral("maskReloadButton"));
    }

    void errorStates_data()
    {
        QTest::addColumn<int>("titleType");
        QTest::addColumn<QString>("image");
        // The picture name is "offline_" plus the title type; type 7 has no such picture, so its
        // image is null while the button still shows.
        QTest::newRow("no network") << int(MaskTitleTypeNoNetwork) << "offline_0";
        QTest::newRow("load failed") << int(MaskTitleTypeLoadFailed) << "offline_1";
        QTest::newRow("other value, missing image") << 7 << "offline_7";
    }
    void errorStates()
    {
        QFETCH(int, titleType);
        QFETCH(QString, image);
        QXMaskView mask;
        mask.resize(320, 480);
        mask.setTitleType(titleType);
        QVERIFY(!mask.activityIndicator()->isAnimating());
        QVERIFY(shown(mask.imageView()));
        QVERIFY(shown(mask.reloadBtn())); // the button shows even without a picture
        QCOMPARE(mask.imageName(), image);
        if (titleType == 7)
            QVERIFY(mask.imageView()->image().isNull());
    }

    void reloadButtonShowsLoadingAndRunsTheAction()
    {
        int reloads = 0;
        // The factory's overlay is owned by the unique_ptr, and the action captures reloads by
        // reference, so the overlay must not outlive this test.
        std::unique_ptr<QXMaskView> mask(QXMaskView::maskViewWithReloadAction([&] { ++reloads; }));
        mask->resize(320, 480);
        mask->show();
        mask->setTitleType(MaskTitleTypeLoadFailed);
        // The button is found by the object name checked in newOverlayIsLoading; one click runs
        // the action once and puts the overlay back into loading.
        QTest::mouseClick(mask->findChild<QPushButton *>("maskReloadButton"), Qt::LeftButton);
        QCOMPARE(reloads, 1);
        QVERIFY(mask->activityIndicator()->isAnimating());
        // The overlay was shown, so plain isVisible is meaningful here and confirms both children
        // are really hidden.
        QVERIFY(!mask->reloadBtn()->isVisible());
        QVERIFY(!mask->imageView()->isVisible());
    }

    void reloadWithoutActionDoesNothing()
    {
        QXMaskView mask;
        mask.setTitleType(MaskTitleTypeNoNetwork);
        // Calling the reload slot with no action kept leaves the error state as it was instead of
        // switching to loading.
        mask.reloadAction(mask.reloadBtn());
        QVERIFY(!mask.activityIndicator()->isAnimating());
        QVERIFY(shown(mask.reloadBtn()));
    }

    void startAnimatingOnlyWhenStopped()
    {
        QXMaskView mask;
        // Stopping alone shows the picture without the reload button, unlike setting a title type.
        mask.stopAnimating(); // image alone, no button
        QVERIFY(shown(mask.imageView()));
        QVERIFY(!shown(mask.reloadBtn()));
        mask.startAnimating();
        QVERIFY(mask.activityIndicator()->isAnimating());
        QVERIFY(!shown(mask.imageView()));
    }

    void addFreshTargetPerformsOnlyWhatTheTargetAnswers()
    {
        QXMaskView mask;
        Target target;
        // The action is invoked at once: requests goes to 1, and an unknown name, a null target or
        // a null name each leave it at 1.
        mask.addFreshTarget(&target, "startRequest");
        QCOMPARE(target.requests, 1);
        mask.addFreshTarget(&target, "noSuchOperation");
        mask.addFreshTarget(nullptr, "startRequest");
        mask.addFreshTarget(&target, nullptr);
        QCOMPARE(target.requests, 1);
    }

    void removedOverlayIsGoneButAlive()
    {
        QWidget screen;
        auto *mask = new QXMaskView(&screen);
        screen.show();
        QCOMPARE(mask->superview(), &screen);
        // The overlay is used after removal, so removing it detaches it from the screen without
        // deleting it.
        mask->removeFromSuperview();
        QVERIFY(!mask->superview());
        mask->setTitleType(MaskTitleTypeLoadFailed); // not seen
        QVERIFY(!mask->isVisible());
    }

    // The overlay built in code.
    void vlmLoadingLayout()
    {
        // Type 1 builds the loading layout: only a spinner, at 0,0 with size 375 by 667.
        std::unique_ptr<VLMMaskView> mask(VLMMaskView::maskViewWithType(1));
        QCOMPARE(mask->maskViewTpye(), 1);
        QVERIFY(mask->activityIndicatorView());
        QVERIFY(mask->activityIndicatorView()->isAnimating());
        QVERIFY(!mask->imageView());
        QVERIFY(!mask->findChild<QPushButton *>("maskReloadButton"));
        QCOMPARE(mask->geometry(), QRect(0, 0, 375, 667));
    }

    void vlmInitialLayouts()
    {
        std::unique_ptr<VLMMaskView> error(VLMMaskView::initWithMaskType(0));
        QVERIFY(error->imageView());
        QCOMPARE(error->imageName(), QStringLiteral("offline_0"));
        // Type 0 starts in the error layout with the title label hidden but already holding its
        // text; type 5 builds no children at all.
        QVERIFY(!error->titleLab()->isVisibleTo(error.get()));
        QCOMPARE(error->titleLab()->text(), QStringLiteral("服务器开了点小差，请稍后再试"));
        QCOMPARE(error->loadMoreButton()->text(), QStringLiteral("重新连接"));
        QVERIFY(!error->activityIndicatorView());

        std::unique_ptr<VLMMaskView> bare(VLMMaskView::initWithMaskType(5));
        QVERIFY(bare->findChildren<QWidget *>().isEmpty());
    }

    void vlmErrorStates_data()
    {
        QTest::addColumn<int>("titleType");
        QTest::addColumn<QString>("text");
        QTest::newRow("no network") << 0 << "网络异常，请重新加载";
        QTest::newRow("load failed") << 1 << "服务器开了点小差，请重新加载";
        QTest::newRow("other") << 3 << "服务器开了点小差，请重新加载";
    }
    void vlmErrorStates()
    {
        QFETCH(int, titleType);
        QFETCH(QString, text);
        std::unique_ptr<VLMMaskView> mask(VLMMaskView::maskViewWithType(1));
        QPointer<ActivityIndicatorView> spinner = mask->activityIndicatorView();
        mask->stopAnimating();
        // Setting a title type switches to the error layout, type 0, and drops the spinner; types
        // 1 and 3 share the server text while 0 gets the network one.
        mask->setTitleTpye(titleType);
        QCOMPARE(mask->titleTpye(), qint64(titleType));
        QCOMPARE(mask->maskViewTpye(), 0);
        QVERIFY(!mask->activityIndicatorView()); // the spinner is gone with the old layout
        mask->stopAnimating();                   // and stopping is then a no-op
        QCOMPARE(mask->imageName(), QStringLiteral("offline_%1").arg(titleType));
        auto *label = mask->findChild<QLabel *>("maskTitleLabel");
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QVERIFY(label->isVisibleTo(mask.get()));
        QVERIFY(mask->findChild<QPushButton *>("maskReloadButton"));
    }

    void vlmLayout()
    {
        std::unique_ptr<VLMMaskView> mask(VLMMaskView::maskViewWithType(1));
        mask->resize(320, 568);
        mask->setTitleTpye(1);
        mask->show();
        QCoreApplication::processEvents();
        const QRect image = mask->imageView()->geometry();
        // The picture is centred across and sits 50 above the vertical centre; the 110 by 30
        // button starts at x (320 - 110) / 2 = 105, 20 below the picture.
        QCOMPARE(image.x(), (320 - image.width()) / 2);
        QCOMPARE(image.y(), (568 - image.height()) / 2 - 50);
        QCOMPARE(mask->loadMoreButton()->geometry(), QRect((320 - 110) / 2, image.y() + image.height() + 20, 110, 30));
        QCOMPARE(mask->palette().color(QPalette::Window), QColor(238, 238, 243));
    }

    void vlmReloadOnlyInformsTheDelegate()
    {
        std::unique_ptr<VLMMaskView> mask(VLMMaskView::maskViewWithType(1));
        mask->resize(320, 568);
        mask->show();
        mask->setTitleTpye(0);
        // With no delegate set, the click must report to nobody and change nothing.
        QTest::mouseClick(mask->findChild<QPushButton *>("maskReloadButton"), Qt::LeftButton); // no delegate
        {
            MaskDelegate delegate;
            mask->setDelegate(&delegate);
            QTest::mouseClick(mask->findChild<QPushButton *>("maskReloadButton"), Qt::LeftButton);
            QCOMPARE(delegate.reloads, QList<VLMMaskView *>{mask.get()});
            QCOMPARE(mask->maskViewTpye(), 0); // stays in the error layout
        }
        // The delegate died at the end of the block and delegate() now returns null, so this click
        // reaches nobody.
        QVERIFY(!mask->delegate()); // held weakly
        QTest::mouseClick(mask->findChild<QPushButton *>("maskReloadButton"), Qt::LeftButton);
    }

    // The delegate may rebuild the layout from inside the button's click.
    void vlmRebuildFromReloadIsSafe()
    {
        struct Rebuilder : MaskDelegate
        {
            // Rebuilds the layout from inside the reload button's own click handler.
            void maskViewDidReloadData(VLMMaskView *m) override { m->setTitleTpye(1); }
        } delegate;
        std::unique_ptr<VLMMaskView> mask(VLMMaskView::maskViewWithType(1));
        mask->show();
        mask->setTitleTpye(0);
        mask->setDelegate(&delegate);
        QTest::mouseClick(mask->findChild<QPushButton *>("maskReloadButton"), Qt::LeftButton);
        // Flushing deferred deletes removes the old layout's widgets, so exactly one live reload
        // button must remain.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(mask->titleTpye(), 1);
        QCOMPARE(mask->findChildren<QPushButton *>("maskReloadButton").size(), 1);
    }

    void vlmTargetAndAction()
    {
        Target target;
        // The pair is kept, not run: startAnimating performs it without touching the spinner,
        // addRefreshingTarget performs at once, and a null target is ignored so the kept pair
        // still runs, bringing requests to 3.
        std::unique_ptr<VLMMaskView> mask(VLMMaskView::initWithRefreshingTarget(&target, "startRequest"));
        QCOMPARE(target.requests, 0); // kept, not performed
        mask->startAnimating();
        QCOMPARE(target.requests, 1);
        QVERIFY(mask->activityIndicatorView()->isAnimating()); // spinner untouched

        mask->addRefreshingTarget(&target, "startRequest");
        QCOMPARE(target.requests, 2);
        mask->addRefreshingTarget(nullptr, "startRequest"); // needs both
        mask->startAnimating();
        QCOMPARE(target.requests, 3);
    }
};

QTEST_MAIN(TestQXMaskView)
#include "tst_qxmaskview.moc"
