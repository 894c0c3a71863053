/*
 * Login screen. The phone and password fields are mirrored into m_phoneNumber and m_password as
 * the member types. loginAction validates those copies and posts them through the detached m_login
 * action. An accepted reply is stored as the session by storeSession. loginSucceeded then chooses
 * among the first-login form, a new tab shell, a notification route, or going back. finishSession
 * runs last in every accepted case, recording the phone under "code" for later prefill and
 * previousCode comparisons.
 */
#include "VLMLoginViewController.h"

#include "Action.h"
#include "Dispatch.h"
#include "MemberState.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "PasswordFormType.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "BarButtonItemExtension.h"
#include "DigitsOnly.h"
#include "QXJsonRecord.h"
#include "QXNavgationBar.h"
#include "NetworkActivity.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "StringExtension.h"
#include "QXTabBarController.h"
#include "Theme.h"
#include "TypedText.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "VLMAppDelegate.h"
#include "VLMUser.h"
#include "VLMUserManager.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The UserDefaults key for the last phone that logged in. viewWillAppear reads it to prefill the
// phone field, and loginSucceeded compares against it before finishSession overwrites it.
const QString kCodeKey = QStringLiteral("code");
// Observed while the screen appears. Its userInfo "phone" refills the phone field.
const QString kFindPwdSucceed = QStringLiteral("kDidFindLoginPwdSucceedNotification");
// Dynamic property that tells textValueChanged which field edited: 0 for phone, 1 for password.
const char *kLoginFieldTag = "tag";

// One router shared by all login screens, kept in a function-local static and replaced by
// setNotificationRouter.
VLMLoginViewController::NotificationRouter &router()
{
    static VLMLoginViewController::NotificationRouter r;
    return r;
}
} // namespace

// Delegates with LoginEnterFromDefault.
VLMLoginViewController::VLMLoginViewController(QWidget *parent)
    : VLMLoginViewController(LoginEnterFromDefault, parent)
{
}

VLMLoginViewController::VLMLoginViewController(quint64 enterFrom, QWidget *parent)
    : ViewController(parent)
    , m_enterFrom(enterFrom)
    // Detached: a login the service accepted is kept even when the screen
    // went meanwhile.
    , m_login(new Action(this, ReplyRule::signIn(), Action::Lifetime::Detached))
{
    setObjectName(QStringLiteral("VLMLoginViewController"));
    setTitle(QStringLiteral("登录"));
}

VLMLoginViewController::~VLMLoginViewController()
{
    // Drops the observer added in viewWillAppear, so the notification's lambda never runs on a
    // deleted screen.
    NotificationCenter::defaultCenter()->removeObserver(this);
}

VLMLoginViewController *VLMLoginViewController::initWithLoginVCEnterFrom(quint64 enterFrom)
{
    return new VLMLoginViewController(enterFrom);
}

void VLMLoginViewController::setNotificationRouter(NotificationRouter r)
{
    router() = std::move(r);
}

void VLMLoginViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    buildLayout();
    connect(m_phoneTf, &QLineEdit::textEdited, this, [this] { textValueChanged(m_phoneTf); });
    connect(m_pwdTf, &QLineEdit::textEdited, this, [this] { textValueChanged(m_pwdTf); });
    // The return key logs in from the password field only.
    connect(m_pwdTf, &QLineEdit::returnPressed, this, &VLMLoginViewController::loginAction);
    connect(m_loginBtn, &QPushButton::clicked, this, &VLMLoginViewController::loginAction);
    connect(m_forgetPwdBtn, &QPushButton::clicked, this, &VLMLoginViewController::forgetPwdAction);
    connect(m_viewPwdBtn, &QPushButton::clicked, this, &VLMLoginViewController::viewPassWordAction);
    // Presses on the scroll viewport reach eventFilter, which ends editing.
    m_scrollView->viewport()->installEventFilter(this);
}

void VLMLoginViewController::buildLayout()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea, #loginContent { background: white; }"));
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scrollView);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("loginContent"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(30, 90, 30, 30);
    layout->setSpacing(16);

    auto *logo = new QLabel(QStringLiteral("登录"), content);
    logo->setAlignment(Qt::AlignCenter);
    QFont f = Theme::systemFont(26);
    f.setBold(true);
    logo->setFont(f);
    layout->addWidget(logo);
    layout->addSpacing(20);

    // Both fields are boxes with the login button's corners, their text 10
    // points in from the edge; "显示" stands inside the password box at its
    // right end, where the typed text never reaches.
    const QString fieldSheet = Theme::styleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid @separator; border-radius: 4px; padding: 0 %1px 0 10px;"
        " background: white; color: @body; }"));
    m_phoneTf = new QLineEdit(content);
    m_phoneTf->setObjectName(QStringLiteral("phoneTf"));
    m_phoneTf->setProperty(kLoginFieldTag, 0);
    m_phoneTf->setPlaceholderText(QStringLiteral("请输入手机号"));
    m_phoneTf->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    DigitsOnly::apply(m_phoneTf);
    m_phoneTf->setFont(Theme::systemFont(16));
    m_phoneTf->setMinimumHeight(44);
    // The %1 is the right padding. The phone field gets 10, matching its left padding.
    m_phoneTf->setStyleSheet(fieldSheet.arg(10));
    layout->addWidget(m_phoneTf);

    m_pwdTf = new QLineEdit(content);
    m_pwdTf->setObjectName(QStringLiteral("pwdTf"));
    m_pwdTf->setProperty(kLoginFieldTag, 1);
    m_pwdTf->setPlaceholderText(QStringLiteral("请输入密码"));
    m_pwdTf->setEchoMode(QLineEdit::Password);
    m_pwdTf->setFont(Theme::systemFont(16));
    m_pwdTf->setMinimumHeight(44);
    m_viewPwdBtn = new QPushButton(QStringLiteral("显示"), m_pwdTf);
    m_viewPwdBtn->setObjectName(QStringLiteral("viewPassWordBtn"));
    m_viewPwdBtn->setCheckable(true);
    m_viewPwdBtn->setFocusPolicy(Qt::NoFocus);
    m_viewPwdBtn->setCursor(Qt::PointingHandCursor);
    m_viewPwdBtn->setFont(Theme::systemFont(14));
    // Grey while the password is hidden, the theme's colour while it shows.
    m_viewPwdBtn->setStyleSheet(Theme::styleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; color: @faint; padding: 0 10px; }"
        " QPushButton:checked { color: @theme; }")));
    // Sized before the sheet is built, so its width is known when the password field reserves
    // space for it.
    m_viewPwdBtn->resize(m_viewPwdBtn->sizeHint().width(), 44);
    // The right padding equals the button's width, so typed text stops before "显示".
    m_pwdTf->setStyleSheet(fieldSheet.arg(m_viewPwdBtn->width()));
    // Lets eventFilter move the button whenever the field resizes.
    m_pwdTf->installEventFilter(this);
    layout->addWidget(m_pwdTf);

    m_loginBtn = new QPushButton(QStringLiteral("登录"), content);
    m_loginBtn->setObjectName(QStringLiteral("loginBtn"));
    m_loginBtn->setMinimumHeight(44);
    m_loginBtn->setFont(Theme::systemFont(16));
    m_loginBtn->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { background: @orange; color: white; border: none; border-radius: 4px; }")));
    layout->addWidget(m_loginBtn);

    m_forgetPwdBtn = new QPushButton(QStringLiteral("忘记密码？"), content);
    m_forgetPwdBtn->setObjectName(QStringLiteral("forgetPwdBtn"));
    m_forgetPwdBtn->setFont(Theme::systemFont(14));
    m_forgetPwdBtn->setCursor(Qt::PointingHandCursor);
    m_forgetPwdBtn->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: @secondary; padding: 6px 0; }")));
    layout->addWidget(m_forgetPwdBtn, 0, Qt::AlignRight);
    layout->addStretch(1);

    m_scrollView->setWidget(content);
}

void VLMLoginViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true);

    NotificationCenter *center = NotificationCenter::defaultCenter();
    // Removed before adding, so appearing again never registers a second observer.
    center->removeObserver(this, kFindPwdSucceed);
    center->addObserver(this, kFindPwdSucceed, [this](const Notification &n) {
        registerSucceed(n.userInfo.value(QStringLiteral("phone")).toString());
    });

    // The pair given through the registry's phone and pwd arguments fills only the phone. A stored
    // code found next replaces it.
    if (!m_phone.isNull() && !m_pwd.isNull()) {
        m_phoneTf->setText(m_phone);
        m_phoneNumber = m_phone;
    }
    const QString code = UserDefaults::standard()->stringForKey(kCodeKey);
    if (!code.isEmpty()) {
        m_phoneNumber = code;
        m_phoneTf->setText(code);
    }
}

void VLMLoginViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    ProgressHUD::dismiss();
    NetworkActivity::setIndicatorVisible(false);
}

bool VLMLoginViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::MouseButtonPress)
        endEdit();
    if (watched == m_pwdTf && event->type() == QEvent::Resize)
        m_viewPwdBtn->setGeometry(m_pwdTf->width() - m_viewPwdBtn->width(), 0, m_viewPwdBtn->width(), m_pwdTf->height());
    return ViewController::eventFilter(watched, event);
}

void VLMLoginViewController::endEdit()
{
    endEditing();
}

// Mirrors a user edit into m_phoneNumber or m_password with spaces and tabs trimmed. textEdited,
// which calls this, is not sent for setText, so the reverts below do not call it again.
void VLMLoginViewController::textValueChanged(QLineEdit *field)
{
    const QString text = TypedText::trimSpacesAndTabs(field->text());
    if (field->property(kLoginFieldTag).toInt() == 0) {
        // A 12th character restores the previous text, so the phone never exceeds 11.
        if (text.size() >= 12) {
            field->setText(m_phoneNumber);
            return;
        }
        m_phoneNumber = text;
    } else {
        // A 17th character restores the previous password and explains the limit of 16.
        if (text.size() >= 17) {
            ProgressHUD::showInfoWithStatus(QStringLiteral("密码长度最多16位"));
            field->setText(m_password);
            return;
        }
        m_password = text;
    }
}

void VLMLoginViewController::viewPassWordAction()
{
    // The button is checkable: its checked state is the selected state.
    m_pwdTf->setEchoMode(m_viewPwdBtn->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void VLMLoginViewController::loginAction()
{
    endEdit();
    // Resets the HUD style that loginRefused may have switched to the dark one.
    ProgressHUD::setDefaultStyle(HUDStyle::Light);

    QString problem;
    // Checks run in order, and the first failure wins. For example, "1380013800" (10 digits) gives
    // "请输入11位手机号码". The password length is counted after trimming.
    if (m_phoneNumber.isEmpty())
        problem = QStringLiteral("请输入手机号");
    else if (m_phoneNumber.size() != 11)
        problem = QStringLiteral("请输入11位手机号码");
    else if (m_password.isEmpty())
        problem = QStringLiteral("请输入密码");
    else if (m_password.size() < 6 || m_password.size() > 16)
        problem = QStringLiteral("密码长度必须为6-16位");
    else if (!NetworkActivity::isReachable())
        problem = QStringLiteral("网络不给力啊");
    // A login on its way: the button sends no second one.
    if (m_login->isBusy())
        return;
    // While a login is in flight, even an invalid entry shows nothing, because the busy check
    // comes first.
    if (!problem.isEmpty()) {
        ProgressHUD::showInfoWithStatus(problem);
        return;
    }

    NetworkActivity::setIndicatorVisible(true);
    ProgressHUD::show();
    const QVariantMap fields{
        {QStringLiteral("code"), m_phoneNumber},
        {QStringLiteral("pwd"), StringExtension::md5String16(m_password)},
    };
    QPointer<VLMLoginViewController> self(this);
    // Copied, so the detached reply can still finish the session when the screen is gone.
    const QString phone = m_phoneNumber;
    m_login->post(QStringLiteral("user/judgeUserBycp"), fields,
                  {.refused =
                       [self](const QString &msg) {
                           NetworkActivity::setIndicatorVisible(false);
                           if (self)
                               self->loginRefused(msg);
                       },
                   .failed =
                       [](const QString &message) {
                           NetworkActivity::setIndicatorVisible(false);
                           ProgressHUD::showInfoWithStatus(message);
                       },
                   .accepted =
                       [self, phone](const QJsonObject &reply) {
                           // Every outcome hides the indicator. When the screen is gone, an
                           // accepted reply is still stored and finished, without the screen's
                           // navigation.
                           NetworkActivity::setIndicatorVisible(false);
                           if (self)
                               self->loginSucceeded(reply);
                           else if (storeSession(reply))
                               finishSession(phone);
                       }});
}

// A member id that is not exact would act for another member, and a session
// that was not stored would leave the member half logged in: either way the
// login fails as a transport failure does, and the previous session stays.
std::optional<VLMUser> VLMLoginViewController::storeSession(const QJsonObject &reply)
{
    VLMUser user;
    const bool exactIds = QXJsonRecord::fill(user, reply.value(QStringLiteral("result")).toObject());
    user.token = reply.value(QStringLiteral("token")).toString(); // absent: none
    if (reply.contains(QStringLiteral("isSetPwd")))
        user.isSetPwd = QXJsonRecord::valueAs<bool>(reply.value(QStringLiteral("isSetPwd")));
    // A failed save returns nothing. storeSession itself does not restore any earlier session.
    if (!exactIds || !VLMUserManager::saveUser(user))
        return std::nullopt;
    return user;
}

void VLMLoginViewController::finishSession(const QString &phone)
{
    UserDefaults *defaults = UserDefaults::standard();
    // Saved after loginSucceeded has read the previous code, which it needs for its comparisons.
    defaults->setObject(phone, kCodeKey);
    defaults->synchronize();
    ProgressHUD::setDefaultStyle(HUDStyle::Light);
    // The push alias follows the member now logged in.
    if (VLMAppDelegate *app = VLMAppDelegate::appDelegate())
        app->updatePushAlias();
}

void VLMLoginViewController::loginRefused(const QString &msg)
{
    // One second later, the refusal message shows in a dark panel with white text.
    Dispatch::after(1000, this, [msg] {
        // The refusal speaks in the dark style; the next login attempt sets
        // the light one back.
        ProgressHUD::setDefaultStyle(HUDStyle::Custom);
        ProgressHUD::setBackgroundColor(Theme::darkPanel());
        ProgressHUD::setForegroundColor(Qt::white);
        ProgressHUD::showErrorWithStatus(msg);
    });
}

void VLMLoginViewController::loginSucceeded(const QJsonObject &reply)
{
    const std::optional<VLMUser> stored = storeSession(reply);
    if (!stored) {
        // The message for an empty error, as QXNetworkingApi maps it.
        ProgressHUD::showInfoWithStatus(QXNetworkingApi::errorMsgFromeErrorMsg(QString()));
        return;
    }
    const VLMUser &user = *stored;
    // Read before finishSession overwrites it. This is the member who logged in before.
    const QString previousCode = UserDefaults::standard()->stringForKey(kCodeKey);
    const quint64 enterFrom = m_enterFrom;
    const QString phone = m_phoneNumber;

    // Branches in order. An incomplete member gets the first-login form. A login from the default
    // entry or a notification gets a new shell. A different member than last time also gets a new
    // shell. Any other case goes back to where the screen came from.
    if (user.state == MemberStateIncomplete) {
        perfectInfoAction();
    } else if (enterFrom == LoginEnterFromDefault || enterFrom == LoginEnterFromNotification) {
        // The new shell replaces this screen (deleted later, after this callback).
        if (PhoneWindow *window = PhoneWindow::keyWindow())
            window->setRootViewController(new QXTabBarController);
        // The kept notification is routed only when the same phone logs in again. For example,
        // previous "13800138000" and now "13800138000" routes the task and message type; any other
        // phone does not.
        if (enterFrom == LoginEnterFromNotification && previousCode == phone) {
            const qint64 taskId = m_taskId;
            const qint64 msgType = m_msgType;
            m_enterFrom = LoginEnterFromDefault; // the kept notification is used once
            if (router())
                router()(taskId, msgType);
        }
    } else if (!previousCode.isEmpty() && previousCode != phone) {
        // Another member logged in over the shell a logout left behind:
        // nothing of the former member's screens may stay, so a new shell
        // replaces it (and this screen with it).
        if (PhoneWindow *window = PhoneWindow::keyWindow())
            window->setRootViewController(new QXTabBarController);
    } else {
        // The same member logged in again from another entry, so the screen just goes back.
        customBack();
    }

    finishSession(phone);
}

// Leaves in the way the screen arrived. A presented navigation is dismissed whole, then a screen
// presented on its own is dismissed, and otherwise the screen is popped.
void VLMLoginViewController::customBack()
{
    NavigationController *nav = navigationController();
    if (nav && nav->presentingViewController())
        nav->dismissViewController(true);
    else if (presentingViewController())
        dismissViewController(true);
    else if (nav)
        nav->popViewController(true);
}

void VLMLoginViewController::perfectInfoAction()
{
    ViewController *form = ScreenRegistry::shared()->create(ScreenName::FirstLoginForm,
                                                            {{ScreenArg::title, QStringLiteral("个人信息完善")}});
    // On a stack, the form is pushed with the stack's own back behaviour.
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(form, true);
        return;
    }
    // Shown on its own (the money forms' alert) there is no stack to push
    // onto: the form comes in a navigation of its own, with the back item a
    // pushed form has, so the member can fill it in or go back to this screen.
    if (!form)
        return;
    form->navigationItem()->setLeftBarButtonItem(BarButtonItemExtension::leftItemWithTarget(
        form, [form] { form->customBackAction(); }, QStringLiteral("nav_back"), QStringLiteral("nav_back")));
    presentViewController(ScreenRegistry::shared()->createNavigation(form), true);
}

void VLMLoginViewController::forgetPwdAction()
{
    // Does nothing without a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenRegistry::shared()->create(ScreenName::PasswordForm,
                                                                 {{ScreenArg::type, PasswordFormTypeFindLogin},
                                                                  {ScreenArg::title, QStringLiteral("找回密码")}}),
                                true);
}

void VLMLoginViewController::showNavigationBar()
{
    // The bar becomes this screen's child and is raised above the content. Its back item calls
    // customBack.
    QXNavgationBar *bar = QXNavgationBar::navgationBar();
    bar->setParent(this);
    bar->setTintColor(Qt::white);
    bar->setLetfBarItem(BarButtonItemExtension::imageButton(
        this, [this] { customBack(); }, QStringLiteral("nav_back"), QStringLiteral("nav_back"), Qt::AlignLeft));
    bar->raise();
    bar->show();
}

// Scrolls so the "忘记密码" button clears the keyboard. With the button's bottom at 500 and the
// keyboard top at 400, the target is 104. A keyboard top at the screen's full height means it is
// closing, and scrolls back to 0. Any other case leaves the scroll alone.
void VLMLoginViewController::keyboardWillShow(const QRect &keyboardEndFrame)
{
    QScrollBar *scroll = m_scrollView->verticalScrollBar();
    const int buttonBottom = m_forgetPwdBtn->mapTo(this, QPoint(0, m_forgetPwdBtn->height())).y();
    int target = -1;
    if (keyboardEndFrame.top() < buttonBottom)
        target = buttonBottom - keyboardEndFrame.top() + 4;
    else if (keyboardEndFrame.top() == PhoneWindow::mainScreenBounds().height())
        target = 0;
    if (target < 0)
        return;
    // Raises the maximum when needed, so the scroll bar can reach the target even if the content
    // does not overflow.
    scroll->setMaximum(qMax(scroll->maximum(), target));
    auto *animation = new QPropertyAnimation(scroll, "value", this);
    animation->setDuration(250);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VLMLoginViewController::registerSucceed(const QString &phone)
{
    // Also sets m_phoneNumber, because setText does not send textEdited.
    m_phoneTf->setText(phone);
    m_phoneNumber = phone;
}
