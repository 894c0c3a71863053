/*
 * One form serves four password flows chosen by type: change login, find login, set a six-digit
 * second-level password, and register. Each field carries a tag (section * 2 + row) that indexes
 * m_allKeys. An edit copies the field's text into a member and records its key in m_params, and
 * checkFailure counts those keys. Submitting checks the form, verifies the SMS code, then posts
 * the phone and the md5String16 of the password. m_setPassword stays held from the code check
 * until the request, and again from its success until the form leaves. A second later, finish()
 * either opens the login screen or posts a notification and pops.
 */
#include "VLMPSetPasswordViewController.h"

#include "Action.h"
#include "Dispatch.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "PlatformClients.h"
#include "ProgressHUD.h"
#include "QXConfig.h"
#include "DigitsOnly.h"
#include "NetworkActivity.h"
#include "ScreenNames.h"
#include "StringExtension.h"
#include "RepeatingTimer.h"
#include "ScreenRegistry.h"
#include "SmsClient.h"
#include "TableView.h"
#include "Theme.h"
#include "VLMAccountManager.h"
#include "VLMAppDelegate.h"
#include "VLMInputCell.h"
#include "VLMRegisterCell.h"
#include "VLMUserManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Posted by finish() after a successful find or register, with the phone and password in userInfo.
const QString VLMPSetPasswordViewController::kFindLoginPwdSucceed =
    QStringLiteral("kDidFindLoginPwdSucceedNotification");
const QString VLMPSetPasswordViewController::kRegistSucceed = QStringLiteral("kDidRegistSucceedNotification");

namespace {
// The zone sent with every SMS request.
const QString kZone = QStringLiteral("86");
// Name of the dynamic property each field holds its tag in.
const char *kTag = "tag";
// Seconds before another code can be asked for; m_number goes back to this value when the
// countdown ends.
constexpr qint64 kResendSeconds = 30;

// The 44-high filled button used for both submit buttons, coloured per form.
QPushButton *filledButton(const QString &title, const char *name, const QColor &background, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(44);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                       "font-size: 16px; }")
            .arg(background.name()));
    return button;
}
} // namespace

VLMPSetPasswordViewController::VLMPSetPasswordViewController(qint64 type, QWidget *parent)
    : ViewController(parent)
    , m_type(type)
    // Detached: a reply that arrives after the member left still shows, and a
    // set second-level password is still recorded.
    , m_setPassword(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
    setObjectName(QStringLiteral("VLMPSetPasswordViewController"));
    setTitle(titleFor(type));
    setHidesBottomBarWhenPushed(true);
}

VLMPSetPasswordViewController::~VLMPSetPasswordViewController() = default;

VLMPSetPasswordViewController *VLMPSetPasswordViewController::initWithType(qint64 type)
{
    return new VLMPSetPasswordViewController(type);
}

// An unknown type gets an empty title.
QString VLMPSetPasswordViewController::titleFor(qint64 type)
{
    switch (type) {
    case PasswordFormTypeChangeLogin: return QStringLiteral("修改登录密码");
    case PasswordFormTypeFindLogin: return QStringLiteral("找回密码");
    case PasswordFormTypeSecondLevel: return QStringLiteral("设置二级密码");
    case PasswordFormTypeRegister: return QStringLiteral("注册");
    default: return QString();
    }
}

// Checks run in order (all filled, then length, then match), and the first failure gives the
// message. Example: a second-level form with "12345" in both fields fails on length, not on the
// match.
QString VLMPSetPasswordViewController::checkFailure(qint64 type, int filled, const QString &pwd,
                                                    const QString &confirmPwd)
{
    // All four keys must be in m_params. A fixed phone is counted by showFixedPhone.
    if (filled < 4)
        return QStringLiteral("信息不能为空");
    if (type == PasswordFormTypeSecondLevel) {
        if (pwd.size() != 6)
            return QStringLiteral("密码长度必须为6位");
    } else if (pwd.size() < 6 || pwd.size() > 16) {
        return QStringLiteral("密码长度必须为6-16位");
    }
    if (pwd != confirmPwd)
        return QStringLiteral("两次输入的密码不一致");
    return QString();
}

// These two forms act on the signed-in member, so the phone comes from the user manager and cannot
// be edited.
bool VLMPSetPasswordViewController::phoneIsFixed() const
{
    return m_type == PasswordFormTypeChangeLogin || m_type == PasswordFormTypeSecondLevel;
}

void VLMPSetPasswordViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The index is the tag: 0 phone, 1 code, 2 password, 3 confirm. Each name also becomes the
    // field's object name.
    m_allKeys = {QStringLiteral("code"), QStringLiteral("verityCode"), QStringLiteral("pwd"),
                 QStringLiteral("confirmPwd")};
    m_params.clear();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->registerCell(VLMInputCell::reuseableIdentifier(), VLMInputCell::nib());
    m_tableView->registerCell(VLMRegisterCell::reuseableIdentifier(), VLMRegisterCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Watches the viewport, as eventFilter expects.
    m_tableView->viewport()->installEventFilter(this);
    // The list coming to rest after a flick ends editing too.
    connect(m_tableView, &ScrollView::didEndDecelerating, this, [this] { endEditing(); });
    layout->addWidget(m_tableView);
    m_tableView->reloadData();
}

void VLMPSetPasswordViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

bool VLMPSetPasswordViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A touch on the form's background ends editing.
    if (m_tableView && watched == m_tableView->viewport() && event->type() == QEvent::MouseButtonPress)
        endEditing();
    return ViewController::eventFilter(watched, event);
}

// Two rows in each section. With tag = section * 2 + row, section 1 row 1 is tag 3.
int VLMPSetPasswordViewController::numberOfRows(int section)
{
    Q_UNUSED(section)
    return 2;
}

TableViewCell *VLMPSetPasswordViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    // Example: section 1, row 0 gives tag 2, the password row.
    const int tag = indexPath.section * 2 + indexPath.row;
    QLineEdit *field = nullptr;
    TableViewCell *cell = nullptr;
    if (tag == 1) {
        auto *codeCell =
            static_cast<VLMRegisterCell *>(tableView->dequeueReusableCell(VLMRegisterCell::reuseableIdentifier()));
        field = codeCell->textField();
        // A reused cell may still carry this form's earlier connection. Dropping it first leaves
        // one clicked connection, so one tap sends one request.
        m_getCodeBtn = codeCell->getCodeBtn();
        m_getCodeBtn->disconnect(this);
        connect(m_getCodeBtn, &QPushButton::clicked, this, &VLMPSetPasswordViewController::getCode);
        // A reload during the countdown shows the seconds left and keeps the button off.
        const bool counting = isCountingDown();
        m_getCodeBtn->setEnabled(!counting);
        m_getCodeBtn->setText(counting ? QStringLiteral("%1s").arg(m_number) : VLMRegisterCell::normalTitle());
        // Texts come from the members, so a rebuilt cell shows what was typed.
        field->setText(m_verityCode);
        cell = codeCell;
    } else {
        auto *input = static_cast<VLMInputCell *>(tableView->dequeueReusableCell(VLMInputCell::reuseableIdentifier()));
        field = input->textField();
        const bool secondLevel = m_type == PasswordFormTypeSecondLevel;
        const QString placeholder = secondLevel ? QStringLiteral("请设置6位密码") : QStringLiteral("请设置6-16位密码");
        if (tag == 0) {
            input->titleLab()->setText(QStringLiteral("手机号码"));
            field->setPlaceholderText(QStringLiteral("请输入手机号码"));
            field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            DigitsOnly::apply(field);
            field->setText(m_phoneNumberStr);
            // showFixedPhone overwrites m_phoneNumberStr, so the text is set again after it.
            if (phoneIsFixed()) {
                showFixedPhone();
                field->setText(m_phoneNumberStr);
                field->setEnabled(false);
            }
        } else {
            input->titleLab()->setText(tag == 2 ? QStringLiteral("输入密码") : QStringLiteral("确认密码"));
            field->setPlaceholderText(
                tag == 2 ? placeholder
                         : (secondLevel ? QStringLiteral("请确认6位密码") : QStringLiteral("请确认6-16位密码")));
            field->setEchoMode(QLineEdit::Password);
            if (secondLevel) {
                // A phone's number pad gives nothing else; a desktop keyboard must be held to it.
                field->setInputMethodHints(Qt::ImhDigitsOnly);
                DigitsOnly::apply(field);
            } else {
                DigitsOnly::remove(field);
            }
            field->setText(tag == 2 ? m_pwd : m_confirmPwd);
        }
        cell = input;
    }
    // disconnect(this) drops only this controller's connections. Without it, a reused field would
    // report each edit twice.
    field->disconnect(this);
    field->setProperty(kTag, tag);
    // m_allKeys.value gives an empty string for a tag out of range.
    field->setObjectName(m_allKeys.value(tag) + QStringLiteral("Field"));
    // textEdited fires on the member's typing only, not on the setText calls above, so filling a
    // cell does not mark its key.
    connect(field, &QLineEdit::textEdited, this, [this, field] { textFieldDidChangeEditing(field); });
    connect(field, &QLineEdit::returnPressed, this, [this] { endEditing(); });
    return cell;
}

// Marks the phone as given and valid, taking code() from the user manager without checking its
// length.
void VLMPSetPasswordViewController::showFixedPhone()
{
    m_phoneNumberStr = VLMUserManager::defaultUserManager()->code();
    m_params.insert(QStringLiteral("code"));
    m_isPhoneAvailble = true;
}

// Section 0 gets an empty footer. Section 1 gets the submit button, or for register the agreement
// line and the confirm button.
QWidget *VLMPSetPasswordViewController::viewForFooter(int section)
{
    auto *footer = new QWidget;
    if (section == 0)
        return footer;
    if (m_type != PasswordFormTypeRegister) {
        auto *layout = new QVBoxLayout(footer);
        layout->setContentsMargins(15, 35, 15, 21);
        QPushButton *submit = filledButton(QStringLiteral("提 交"), "confirmBtn", Theme::theme(), footer);
        connect(submit, &QPushButton::clicked, this, &VLMPSetPasswordViewController::confirmAction);
        layout->addWidget(submit);
        return footer;
    }
    auto *layout = new QVBoxLayout(footer);
    layout->setContentsMargins(15, 10, 15, 0);
    layout->setSpacing(0);
    auto *agreement = new QHBoxLayout;
    agreement->setSpacing(8);
    auto *label = new QLabel(QStringLiteral("注册即视为同意"), footer);
    QFont small = label->font();
    small.setPixelSize(12);
    label->setFont(small);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::darkText())));
    auto *link = new QPushButton(QStringLiteral("《澜拓用户协议》"), footer);
    link->setObjectName(QStringLiteral("protocolBtn"));
    link->setFlat(true);
    link->setFont(small);
    link->setFocusPolicy(Qt::NoFocus);
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(Theme::css(Theme::linkText())));
    connect(link, &QPushButton::clicked, this, &VLMPSetPasswordViewController::ltProtocol);
    agreement->addWidget(label);
    agreement->addWidget(link);
    agreement->addStretch(1);
    layout->addLayout(agreement);
    layout->addSpacing(20);
    QPushButton *confirm = filledButton(QStringLiteral("确 定"), "confirmBtn", Theme::confirmButton(), footer);
    connect(confirm, &QPushButton::clicked, this, &VLMPSetPasswordViewController::confirmAction);
    layout->addWidget(confirm);
    layout->addStretch(1);
    return footer;
}

void VLMPSetPasswordViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
}

// The key is recorded even when the text becomes empty, so m_params counts the fields touched, not
// those that still hold text.
void VLMPSetPasswordViewController::textFieldDidChangeEditing(QLineEdit *field)
{
    const int tag = field->property(kTag).toInt();
    const QString text = field->text().trimmed();
    m_params.insert(m_allKeys.value(tag));
    switch (tag) {
    case 0: {
        QString phone = text;
        // Example: pasting 12345678901234 keeps 12345678901 and writes it back. Only exactly 11
        // characters allows a code request.
        if (phone.size() >= 12) {
            phone = phone.left(11);
            field->setText(phone);
        }
        m_phoneNumberStr = phone;
        m_isPhoneAvailble = phone.size() == 11;
        break;
    }
    case 1: m_verityCode = text; break;
    case 2: m_pwd = text; break;
    case 3: m_confirmPwd = text; break;
    default: break;
    }
}

// False before the first code request, since the timer is made lazily.
bool VLMPSetPasswordViewController::isCountingDown() const
{
    return m_timer && m_timer->isActive();
}

void VLMPSetPasswordViewController::getCode()
{
    // Needs an 11-character phone, typed or fixed.
    if (!m_isPhoneAvailble) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("请输入11位手机号码"));
        return;
    }
    if (isCountingDown())
        return;
    getVerificationCode();
    // The countdown runs whether or not the request could go out.
    m_number = kResendSeconds;
    // Null until the code row has been built.
    if (m_getCodeBtn) {
        m_getCodeBtn->setText(QStringLiteral("%1s").arg(m_number));
        m_getCodeBtn->setEnabled(false);
    }
    // One timer is reused, restarted with a one-second period.
    if (!m_timer)
        m_timer = new RepeatingTimer(this);
    m_timer->start(1000, [this] { changeTimer(); });
}

void VLMPSetPasswordViewController::getVerificationCode()
{
    // With no network the member is told and nothing is sent, yet getCode still starts the
    // countdown.
    if (!NetworkActivity::isReachable()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("请检查网络设置哦"));
        return;
    }
    // A failure to send is not reported: the member asks again after the countdown.
    PlatformClients::sms()->getVerificationCode(m_phoneNumberStr, kZone, {});
}

// Each tick takes off a second. Started at 30, the 30th tick reaches 0: the timer stops, m_number
// goes back to 30 and the button returns to its normal title.
void VLMPSetPasswordViewController::changeTimer()
{
    --m_number;
    if (m_number <= 0) {
        m_number = kResendSeconds;
        m_timer->stop();
        if (m_getCodeBtn) {
            m_getCodeBtn->setEnabled(true);
            m_getCodeBtn->setText(VLMRegisterCell::normalTitle());
        }
        return;
    }
    if (m_getCodeBtn)
        m_getCodeBtn->setText(QStringLiteral("%1s").arg(m_number));
}

void VLMPSetPasswordViewController::confirmAction()
{
    endEditing();
    // Held from here until the form ends or a step fails, so repeated taps do nothing.
    if (m_setPassword->isBusy())
        return;
    const QString failure = checkFailure(m_type, int(m_params.size()), m_pwd, m_confirmPwd);
    if (!failure.isEmpty()) {
        ProgressHUD::showInfoWithStatus(failure);
        return;
    }
    // Busy from the code check on, through the request, to the form's end.
    m_setPassword->hold();
    // The spinner stays until a result message replaces it.
    ProgressHUD::show();
    commitVerificationCode();
}

void VLMPSetPasswordViewController::commitVerificationCode()
{
    // The SMS reply can come after the form is gone; the QPointer makes the callback return then.
    QPointer<VLMPSetPasswordViewController> self(this);
    PlatformClients::sms()->commitVerificationCode(m_verityCode, m_phoneNumberStr, kZone, [self](const QString &error) {
        if (!self)
            return;
        // A rejected or unverifiable code releases the hold so the member can submit again.
        if (!error.isEmpty()) {
            self->m_setPassword->release();
            ProgressHUD::showInfoWithStatus(error);
            return;
        }
        self->startRequest();
    });
}

void VLMPSetPasswordViewController::startRequest()
{
    // Copies taken now; the request and its callbacks use these values.
    const QString phone = m_phoneNumberStr;
    const QString pwd = m_pwd;
    const qint64 type = m_type;
    QVariantMap fields{{QStringLiteral("code"), phone}, {QStringLiteral("pwd"), StringExtension::md5String16(pwd)}};
    QString path;
    // Change login and second level both go to user/UpdateUserPwd with the userId; only the
    // second-level form adds type 1.
    switch (type) {
    case PasswordFormTypeFindLogin: path = QStringLiteral("team/ForgetPwd"); break;
    case PasswordFormTypeRegister: path = QStringLiteral("user/register"); break;
    default:
        path = QStringLiteral("user/UpdateUserPwd");
        fields.insert(QStringLiteral("userId"), VLMUserManager::defaultUserManager()->userId());
        if (type == PasswordFormTypeSecondLevel)
            fields.insert(QStringLiteral("type"), 1);
        break;
    }
    // A change of the login password, or a reset of this member's own, ends
    // the session on every device, this one too: the service closes the push
    // channel at once, and its bind again is refused while this form is on
    // its way to the login screen.
    const auto account = VLMAccountManager::account();
    // Example: a find-login for the phone of the account signed in here ends its session; one for
    // another phone does not.
    const bool endsOwnSession =
        account
        && (type == PasswordFormTypeChangeLogin || (type == PasswordFormTypeFindLogin && account->code == phone));
    // Set before sending. show sets it back with an empty QString when the service refuses or the
    // request fails.
    if (endsOwnSession)
        VLMAppDelegate::setSessionEndedByMember(account->token);
    QPointer<VLMPSetPasswordViewController> self(this);
    const auto show = [endsOwnSession](const QString &msg) {
        if (endsOwnSession)
            VLMAppDelegate::setSessionEndedByMember(QString());
        ProgressHUD::showInfoWithStatus(msg);
    };
    // The code check held the action; the request takes it over.
    m_setPassword->release();
    m_setPassword->post(path, fields,
                        {.done =
                             [self, type](const QString &msg) {
                                 // The saved user is marked even if the form is gone, as the
                                 // action is detached.
                                 if (type == PasswordFormTypeSecondLevel) {
                                     if (auto user = VLMUserManager::defaultUserManager()->user()) {
                                         user->isSetPwd = true;
                                         VLMUserManager::saveUser(user);
                                     }
                                 }
                                 ProgressHUD::showSuccessWithStatus(msg);
                                 if (!self)
                                     return;
                                 // Stays busy: the form is on its way out.
                                 self->m_setPassword->hold();
                                 // The success message shows for a second before finish runs.
                                 Dispatch::after(1000, self, [self] {
                                     if (self)
                                         self->finish();
                                 });
                             },
                         .refused = show,
                         .failed = show});
}

void VLMPSetPasswordViewController::finish()
{
    NavigationController *nav = navigationController();
    const QVariantMap userInfo{{QStringLiteral("phone"), m_phoneNumberStr}, {QStringLiteral("pwd"), m_pwd}};
    switch (m_type) {
    case PasswordFormTypeChangeLogin: {
        // The account is cleared first, so updatePushAlias runs with no saved account.
        VLMAccountManager::saveAccount(std::nullopt);
        // The session has ended: the push channel no longer carries the member's notifications.
        if (VLMAppDelegate *app = VLMAppDelegate::appDelegate())
            app->updatePushAlias();
        ScreenRegistry *screens = ScreenRegistry::shared();
        ViewController *login = screens->create(
            ScreenName::Login,
            {{ScreenArg::enterFrom, 0}, {ScreenArg::phone, m_phoneNumberStr}, {ScreenArg::pwd, m_pwd}});
        // The screen that opened the form shows the login screen over itself.
        const QList<ViewController *> stack = nav ? nav->viewControllers() : QList<ViewController *>();
        // Example: with the stack [home, settings, this], settings presents the login, then this
        // is popped without animation. Alone on the stack, or with no navigation controller, the
        // form presents it itself.
        const int at = stack.indexOf(this);
        ViewController *opener = at > 0 ? stack.at(at - 1) : this;
        opener->presentViewController(screens->createNavigation(login), true);
        if (opener != this)
            nav->popViewController(false);
        return;
    }
    case PasswordFormTypeFindLogin:
        NotificationCenter::defaultCenter()->post(kFindLoginPwdSucceed, {}, userInfo);
        break;
    case PasswordFormTypeRegister: NotificationCenter::defaultCenter()->post(kRegistSucceed, {}, userInfo); break;
    default: break;
    }
    // Pops only if the form is still on top, not if another screen was pushed during the
    // one-second wait.
    if (nav && nav->topViewController() == this)
        nav->popViewController(true);
}

// Pushes the agreement web page, and only when the form is in a navigation controller.
void VLMPSetPasswordViewController::ltProtocol()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(
                ScreenName::WebPage,
                {{ScreenArg::url, QUrl(QXConfig::serviceRoot() + QStringLiteral("web/findArticleById?articleId=3"))},
                 {ScreenArg::title, QStringLiteral("用户协议")}}),
            true);
}
