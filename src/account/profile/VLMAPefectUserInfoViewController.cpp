/*
 * Drives the first-login form: a grouped table of four sections whose rows come from m_titleArray,
 * each row's field tagged with a number that keyForTag turns into the key the service reads. Every
 * edit goes through textFieldEditingChanged, which trims, limits and stores the value in m_params,
 * so the form's data live there and not in the reused cells. The commit button in the last footer
 * runs checkFailure over m_params, asks for confirmation and posts through m_perfect. On
 * acceptance, acceptedMember merges the reply and the sent values into the stored member, and the
 * window's root becomes the tab shell.
 */
#include "VLMAPefectUserInfoViewController.h"

#include "Action.h"
#include "AlertController.h"
#include "BackAction.h"
#include "Dispatch.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "DigitsOnly.h"
#include "FieldLimits.h"
#include "QXJsonRecord.h"
#include "NetworkActivity.h"
#include "StringExtension.h"
#include "QXTabBarController.h"
#include "Theme.h"
#include "TypedText.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMInputCell.h"
#include "VLMUserManager.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The dynamic property on each field that carries its row's tag, read back by the edit handler to
// learn which key the field feeds.
const char *kPerfectFieldTag = "tag";

// The fields the member fills, by the keys the service reads.
const QStringList &fieldKeys()
{
    // The same keys keyForTag yields for tags 2 to 9; acceptedMember walks this list to copy each
    // one onto the stored member by property name.
    static const QStringList keys{QStringLiteral("realName"),   QStringLiteral("bankName"),
                                  QStringLiteral("bankBranch"), QStringLiteral("bankNumber"),
                                  QStringLiteral("bankCode"),   QStringLiteral("alipayNumber"),
                                  QStringLiteral("wxnumber"),   QStringLiteral("alipayName")};
    return keys;
}

bool isChinese(const QString &text)
{
    return StringExtension::isChineseString(text);
}

// Units that are neither a dash nor a space before `position`: the card digits
// the member has put ahead of the cursor.
int digitsBefore(const QString &text, int position)
{
    // Counting also stops at the text's end, so a cursor past it reads nothing out of range; for
    // "1234-56" with the cursor at 6 the count is 5.
    int count = 0;
    for (int i = 0; i < qMin(position, int(text.size())); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('-') && c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            ++count;
    }
    return count;
}
} // namespace

VLMAPefectUserInfoViewController::VLMAPefectUserInfoViewController(QWidget *parent)
    : ViewController(parent)
    // Detached: data the service took are stored whether or not the form is still there.
    , m_perfect(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
    setObjectName(QStringLiteral("VLMAPefectUserInfoViewController"));
    setTitle(QStringLiteral("个人信息完善"));
    setHidesBottomBarWhenPushed(true);
}

VLMAPefectUserInfoViewController::~VLMAPefectUserInfoViewController() = default;

QString VLMAPefectUserInfoViewController::keyForTag(int tag)
{
    // Tags 2 to 9 are the editable rows; 0 (the contact phone) and any other tag give an empty
    // key, which the edit handler takes as nothing to store.
    switch (tag) {
    case 2: return QStringLiteral("realName");
    case 3: return QStringLiteral("bankName");
    case 4: return QStringLiteral("bankBranch");
    case 5: return QStringLiteral("bankNumber");
    case 6: return QStringLiteral("bankCode");
    case 7: return QStringLiteral("alipayNumber");
    case 8: return QStringLiteral("wxnumber");
    case 9: return QStringLiteral("alipayName");
    default: return QString();
    }
}

void VLMAPefectUserInfoViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // One list per section; a row's tag, not its position, ties it to its key, so rows can move
    // without touching m_params.
    m_titleArray = {
        {{QStringLiteral("联系手机"), QString(), 0}},
        {{QStringLiteral("真实姓名"), QStringLiteral("真实姓名"), 2},
         {QStringLiteral("开户银行"), QStringLiteral("例如：中国农业银行"), 3}},
        {{QStringLiteral("支行"), QStringLiteral("例如：杭州下沙支行"), 4},
         {QStringLiteral("卡号"), QStringLiteral("银行卡号（16-19位）"), 5},
         {QStringLiteral("手机号码"), QStringLiteral("银行预留手机号"), 6}},
        {{QStringLiteral("支付宝昵称"), QStringLiteral("支付宝昵称"), 9},
         {QStringLiteral("支付宝账号"), QStringLiteral("支付宝账号"), 7},
         {QStringLiteral("微信号"), QStringLiteral("微信账号"), 8}},
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setSeparatorInset(0);
    m_tableView->registerCell(VLMInputCell::reuseableIdentifier(), VLMInputCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Presses on the table itself reach eventFilter, which ends editing there.
    m_tableView->viewport()->installEventFilter(this);
    layout->addWidget(m_tableView);
    m_tableView->reloadData();

    QPointer<VLMAPefectUserInfoViewController> self(this);
    // Queued so the warning shows after loading returns; the guarded pointer skips it if the
    // screen is gone by then.
    Dispatch::async(this, [self] {
        if (!self)
            return;
        AlertController *alert =
            AlertController::alert(QString(), QStringLiteral("请慎重填写个人资料，一经提交无法修改！"));
        alert->setObjectName(QStringLiteral("perfectWarningAlert"));
        alert->addAction(QStringLiteral("知道了"), AlertActionStyle::Cancel);
        alert->show(self);
    });
}

void VLMAPefectUserInfoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

bool VLMAPefectUserInfoViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tableView && watched == m_tableView->viewport() && event->type() == QEvent::MouseButtonPress)
        endEditing();
    return ViewController::eventFilter(watched, event);
}

int VLMAPefectUserInfoViewController::numberOfRows(int section)
{
    // A section out of range gives an empty list and so zero rows.
    return int(m_titleArray.value(section).size());
}

TableViewCell *VLMAPefectUserInfoViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    auto *cell = static_cast<VLMInputCell *>(tableView->dequeueReusableCell(VLMInputCell::reuseableIdentifier()));
    const Row row = m_titleArray.value(indexPath.section).value(indexPath.row);
    QLineEdit *field = cell->textField();
    cell->titleLab()->setText(row.title);
    field->setPlaceholderText(row.placeholder);
    // Set on every reuse so the edit handler reads the tag of the row the cell shows now.
    field->setProperty(kPerfectFieldTag, row.tag);
    // The contact phone row is read-only: it shows the user manager's code and gets no edit
    // handler.
    if (row.tag == 0) {
        field->setObjectName(QStringLiteral("phoneField"));
        field->setText(VLMUserManager::defaultUserManager()->code());
        field->setEnabled(false);
        return cell;
    }
    const QString key = keyForTag(row.tag);
    field->setObjectName(key + QStringLiteral("Field"));
    const QString entry = m_params.value(key).toString();
    // Filled from m_params, so a cell scrolled back into view shows the accepted value; the card
    // number shows grouped, e.g. "1234567890" as "1234-5678-90".
    field->setText(row.tag == 5 ? groupedCardNumber(entry) : entry);
    field->setEnabled(true);
    if (row.tag == 5 || row.tag == 6) {
        field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        // The card number's own dashes stay; the member types digits only.
        DigitsOnly::apply(field, row.tag == 5 ? QStringLiteral("-") : QString());
    }
    // A reused cell still has the connection made for its earlier row; dropping it first keeps one
    // edit from running the handler twice.
    field->disconnect(this);
    connect(field, &QLineEdit::textEdited, this, [this, field] { textFieldEditingChanged(field); });
    return cell;
}

QWidget *VLMAPefectUserInfoViewController::viewForFooter(int section)
{
    auto *footer = new QWidget;
    // Sections 0 to 2 get an empty spacer; only the last section, whose footer is 100 high, holds
    // the note and the commit button.
    if (section != 3)
        return footer;
    auto *layout = new QVBoxLayout(footer);
    layout->setContentsMargins(0, 15, 0, 0);
    layout->setSpacing(15);
    auto *note = new QLabel(QStringLiteral("注意：支付宝信息和微信号至少填一个"), footer);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    note->setContentsMargins(0, 0, 15, 0);
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::theme().name()));
    auto *commit = new QPushButton(QStringLiteral("完成"), footer);
    commit->setObjectName(QStringLiteral("commitBtn"));
    commit->setFocusPolicy(Qt::NoFocus);
    commit->setFixedHeight(44);
    commit->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; font-size: 16px; }")
                              .arg(Theme::theme().name()));
    connect(commit, &QPushButton::clicked, this, &VLMAPefectUserInfoViewController::commitAction);
    layout->addWidget(note);
    layout->addWidget(commit);
    layout->addStretch(1);
    return footer;
}

void VLMAPefectUserInfoViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
}

QString VLMAPefectUserInfoViewController::groupedCardNumber(const QString &digits)
{
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A dash goes before every fourth digit except the first, so 19 digits give
        // "1234-5678-9012-3456-789".
        if (i > 0 && i % 4 == 0)
            grouped += QLatin1Char('-');
        grouped += digits.at(i);
    }
    return grouped;
}

void VLMAPefectUserInfoViewController::textFieldEditingChanged(QLineEdit *field)
{
    const int tag = field->property(kPerfectFieldTag).toInt();
    const QString key = keyForTag(tag);
    if (key.isEmpty())
        return;
    const QString typed = field->text();
    const QString text = TypedText::trimSpacesAndTabs(typed);
    const QString entry = m_params.value(key).toString();

    // The card field is rebuilt, not stored as typed: dashes go, and the digits ahead of the
    // cursor are counted in the raw text so the cursor can be put back after regrouping.
    if (tag == 5) {
        QString digits = text;
        digits.remove(QLatin1Char('-'));
        int cursorDigits = digitsBefore(typed, field->cursorPosition());
        // A 20th digit brings back the stored digits; the cursor, which had counted the new digit,
        // moves back by one.
        if (digits.size() >= 20) {
            // 19 digits at most: the one typed last is refused.
            digits = entry;
            cursorDigits = qMax(0, cursorDigits - 1);
        }
        if (digits.isEmpty())
            m_params.remove(key);
        else
            m_params.insert(key, digits);
        // Rebuilt from the digits at every edit, so a deletion never leaves a
        // dash of its own; the cursor stays after the digit it followed.
        field->setText(groupedCardNumber(digits));
        const int at = qMin(int(digits.size()), cursorDigits);
        // Each full group of four ahead of the cursor adds one dash: 6 digits ahead give 6 + 5 / 4
        // = 7, just after "1234-56".
        field->setCursorPosition(at + (at > 0 ? (at - 1) / 4 : 0));
        return;
    }
    // An emptied field removes its key, so checkFailure sees it as not filled.
    if (text.isEmpty()) {
        m_params.remove(key);
        return;
    }
    // The bank's phone field takes 11 units at most: a 12th sets the field back to the accepted
    // value.
    if (tag == 6 && text.size() >= 12) {
        field->setText(entry);
        return;
    }
    // Alipay and WeChat entries with an emoji are set back in the same way.
    if ((tag == 7 || tag == 8 || tag == 9) && StringExtension::stringContainsEmoji(text)) {
        field->setText(entry);
        return;
    }
    // The trimmed text is stored, while the field keeps what was typed, spaces included.
    m_params.insert(key, text);
}

bool VLMAPefectUserInfoViewController::checkChineseString(QLineEdit *field, const QString &key,
                                                          const QString &alertInfo)
{
    // A null field counts as passing and is left untouched.
    if (!field || isChinese(field->text()))
        return true;
    field->setText(m_params.value(key).toString());
    if (!alertInfo.isEmpty())
        ProgressHUD::showInfoWithStatus(alertInfo);
    return false;
}

QString VLMAPefectUserInfoViewController::checkFailure(const QVariantMap &params)
{
    const auto value = [&params](const char *key) { return params.value(QLatin1String(key)).toString(); };
    // A missing key and an empty one count alike as not filled.
    const auto has = [&params](const char *key) { return !params.value(QLatin1String(key)).toString().isEmpty(); };

    // The five bank-side fields come first, so any gap there is the only message, whatever else is
    // wrong.
    for (const char *key : {"realName", "bankName", "bankBranch", "bankCode", "bankNumber"})
        if (!has(key))
            return QStringLiteral("信息要填写完整哦！");
    if (has("alipayName") && !has("alipayNumber"))
        return QStringLiteral("请填写支付宝账号！");
    if (has("alipayNumber") && !has("alipayName"))
        return QStringLiteral("请填写支付宝昵称！");
    // The two checks above make the Alipay nickname and account come together, so the nickname
    // alone stands for the Alipay pair here.
    if (!has("alipayName") && !has("wxnumber"))
        return QStringLiteral("支付宝信息和微信号至少填一个!");

    const QString realName = value("realName");
    if (!isChinese(realName))
        return QStringLiteral("真实姓名只能输入中文");
    if (realName.size() > FieldLimits::realName)
        return QStringLiteral("真实姓名最多15位汉字");
    const QString bankName = value("bankName");
    if (!isChinese(bankName))
        return QStringLiteral("开户银行只能输入中文");
    if (bankName.size() < 4)
        return QStringLiteral("请输入%1全称").arg(QStringLiteral("开户银行"));
    // The service takes at most this many; a longer one would come back refused.
    if (bankName.size() > FieldLimits::bankName)
        return QStringLiteral("%1最多%2位汉字").arg(QStringLiteral("开户银行")).arg(FieldLimits::bankName);
    const QString bankBranch = value("bankBranch");
    if (!isChinese(bankBranch))
        return QStringLiteral("支行只能输入中文");
    if (bankBranch.size() < 4)
        return QStringLiteral("请输入%1全称").arg(QStringLiteral("支行"));
    // The branch is held to the bank name's limit.
    if (bankBranch.size() > FieldLimits::bankName)
        return QStringLiteral("%1最多%2位汉字").arg(QStringLiteral("支行")).arg(FieldLimits::bankName);
    if (!StringExtension::validateBankCardNumber(value("bankNumber")))
        return QStringLiteral("银行卡号无效哦！");
    if (!StringExtension::phoneIs11Numbers(value("bankCode")))
        return QStringLiteral("请输入11位手机号码");
    // The payment entries are judged only when given: WeChat alone is enough.
    if (has("alipayName")) {
        const QString nick = value("alipayName");
        // A Chinese nickname may be up to 50 units long; any other is held to
        // FieldLimits::alipayName.
        if ((isChinese(nick) && nick.size() >= 51) || (!isChinese(nick) && nick.size() > FieldLimits::alipayName))
            return QStringLiteral("支付宝昵称只能是50位汉字或100位字母");
    }
    if (has("alipayNumber")) {
        const QString account = value("alipayNumber");
        // The account passes as an 11-digit phone number or an e-mail address, and only then is
        // its length checked.
        if (!StringExtension::phoneIs11Numbers(account) && !StringExtension::validateEmail(account))
            return QStringLiteral("支付宝账号无效哦！");
        if (account.size() > FieldLimits::alipayNumber)
            return FieldLimits::tooLong(QStringLiteral("支付宝账号"), FieldLimits::alipayNumber);
    }
    if (has("wxnumber")) {
        const QString wx = value("wxnumber");
        if (isChinese(wx))
            return QStringLiteral("微信账号无效哦！");
        if (wx.size() > FieldLimits::wxnumber)
            return FieldLimits::tooLong(QStringLiteral("微信号"), FieldLimits::wxnumber);
    }
    return QString();
}

void VLMAPefectUserInfoViewController::commitAction()
{
    endEditing();
    // While a submission is out, or held after success, the button does nothing.
    if (m_perfect->isBusy())
        return;
    const QString failure = checkFailure(m_params);
    if (!failure.isEmpty()) {
        ProgressHUD::showInfoWithStatus(failure);
        return;
    }
    AlertController *alert =
        AlertController::alert(QStringLiteral("温馨提示"), QStringLiteral("提交后将无法修改，确定要提交吗？"));
    alert->setObjectName(QStringLiteral("commitConfirmAlert"));
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    QPointer<VLMAPefectUserInfoViewController> self(this);
    // The request starts only from this confirmation, and the guarded pointer drops it if the
    // screen has gone.
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self] {
        if (self)
            self->perfectActionRequest();
    });
    alert->show(this);
}

void VLMAPefectUserInfoViewController::perfectActionRequest()
{
    // Checked again at sending time, since the confirmation is answered later than commitAction's
    // check.
    if (m_perfect->isBusy())
        return;
    ProgressHUD::show();
    // Offline, the progress just shown gives way to a notice and nothing is sent.
    if (!NetworkActivity::isReachable()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力啊"));
        return;
    }
    // Inserted only when a request goes out, after which params() shows it.
    m_params.insert(QStringLiteral("userId"), VLMUserManager::defaultUserManager()->userId());
    QPointer<VLMAPefectUserInfoViewController> self(this);
    // A copy travels with the reply handler, so the stored member is built from exactly what was
    // sent, even if the form changes or is gone.
    const QVariantMap sent = m_params;
    m_perfect->post(QStringLiteral("artical/UserCompleteInformation"), sent,
                    {.refused = [](const QString &msg) { ProgressHUD::showErrorWithStatus(msg); },
                     .failed = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); },
                     .accepted =
                         [self, sent](const QJsonObject &reply) {
                             // The service took the data: the stored member has them whether or
                             // not the form is still there.
                             if (auto stored = VLMUserManager::defaultUserManager()->user()) {
                                 VLMUserManager::saveUser(
                                     acceptedMember(*stored, sent, reply.value(QStringLiteral("result")).toObject()));
                             }
                             UserDefaults *defaults = UserDefaults::standard();
                             defaults->setBool(true, QStringLiteral("isFirstLogin"));
                             defaults->synchronize();
                             ProgressHUD::dismiss();
                             if (self) {
                                 // Sent once: busy while the form gives way to the tabs.
                                 self->m_perfect->hold();
                                 if (PhoneWindow *window = PhoneWindow::keyWindow())
                                     window->setRootViewController(new QXTabBarController);
                             }
                         }});
}

VLMUser VLMAPefectUserInfoViewController::acceptedMember(const VLMUser &stored, const QVariantMap &sent,
                                                         const QJsonObject &result)
{
    // Starts from the stored member, so fields outside fieldKeys keep their values, and so does
    // the state unless the reply holds one.
    VLMUser member = stored;
    const VLMUser replied = QXJsonRecord::fromJson<VLMUser>(result);
    const QMetaObject &meta = VLMUser::staticMetaObject;
    for (const QString &key : fieldKeys()) {
        const QMetaProperty property = meta.property(meta.indexOfProperty(key.toLatin1().constData()));
        // A key in the reply wins, then the sent value; a key in neither is written as empty text.
        // E.g. a reply holding only realName keeps the sent bankName.
        const QVariant value = result.contains(key) ? property.readOnGadget(&replied) : sent.value(key, QString());
        property.writeOnGadget(&member, value.toString());
    }
    // A reply without a state leaves the stored one.
    if (result.contains(QStringLiteral("state")))
        member.state = replied.state;
    return member;
}

void VLMAPefectUserInfoViewController::customBackAction()
{
    AlertController *alert =
        AlertController::alert(QStringLiteral("温馨提示"), QStringLiteral("你还没有完善个人信息，确定要返回吗？"));
    alert->setObjectName(QStringLiteral("backConfirmAlert"));
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    QPointer<VLMAPefectUserInfoViewController> self(this);
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self] {
        if (self)
            BackAction::back(self);
    });
    alert->show(this);
}
