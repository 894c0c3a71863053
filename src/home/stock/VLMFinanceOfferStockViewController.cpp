/*
 * A transfer form for stock. Edits to the count, receiver phone and optional member-number fields
 * reach textField, which picks the member to set by each field's "tag" property. click runs
 * refusalFor and a member-number length check. Then the PayPasswordFlow asks for the password, and
 * shareStock posts the transfer through that flow. Type 1 selects the activation-code texts and
 * adds type=1 to the post; every other type reads as provide coupons.
 */
#include "VLMFinanceOfferStockViewController.h"

#include "ProgressHUD.h"
#include "DigitsOnly.h"
#include "FieldLimits.h"
#include "QXNetworkingApi.h"
#include "AmountText.h"
#include "MoneyForm.h"
#include "PayPasswordFlow.h"
#include "Theme.h"
#include "VLMUserManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

VLMFinanceOfferStockViewController::VLMFinanceOfferStockViewController(qint64 type, qint64 allCount, QWidget *parent)
    : ViewController(parent)
    , m_type(type)
    , m_allCount(allCount)
{
    setObjectName(QStringLiteral("VLMFinanceOfferStockViewController"));
    // Success shows the service's own text.
    m_flow = new PayPasswordFlow(this, QString());
}

VLMFinanceOfferStockViewController::~VLMFinanceOfferStockViewController()
{
    // A transfer on its way is not withdrawn by leaving the form: it finishes
    // and its answer shows.
    m_flow->outliveForm();
    // Requests registered under this screen are cancelled after the flow has been told to outlive
    // the form.
    QXNetworkingApi::cancel(this);
}

void VLMFinanceOfferStockViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Type 1 gives the activation-code title; any other value gives the provide-coupon title.
    setTitle(m_type == 1 ? QStringLiteral("激活码转出") : QStringLiteral("提供券转出"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 20, 15, 20);
    layout->setSpacing(14);
    // Builds one line edit. A field with any input hint also gets DigitsOnly filtering, so only
    // the member-number field (ImhNone) takes free text. The "tag" property is what textField
    // switches on.
    const auto field = [this, layout](const char *name, const QString &placeholder, int tag,
                                      Qt::InputMethodHints hints) {
        auto *f = new QLineEdit(this);
        f->setObjectName(QLatin1String(name));
        f->setPlaceholderText(placeholder);
        f->setInputMethodHints(hints);
        if (hints != Qt::ImhNone)
            DigitsOnly::apply(f);
        f->setMinimumHeight(44);
        f->setProperty("tag", tag);
        // textEdited fires on user edits only, not on setText, so the phone truncation in
        // textField does not feed back into itself.
        connect(f, &QLineEdit::textEdited, this, [this, f] { textField(f); });
        layout->addWidget(f);
        return f;
    };
    m_countField =
        field("countField", m_type == 1 ? QStringLiteral("请输入激活码数量") : QStringLiteral("请输入提供券数量"), 1,
              Qt::ImhDigitsOnly);
    m_phoneField = field("phoneField", QStringLiteral("请输入对方手机号码"), 2, Qt::ImhDialableCharactersOnly);
    m_codeField = field("codeField", QStringLiteral("请输入对方会员编号(选填)"), 3, Qt::ImhNone);
    // The number shown is the allCount given at construction; setAllCount does not rewrite this
    // label.
    auto *stock = new QLabel(QStringLiteral("当前可转出: %1张").arg(m_allCount), this);
    stock->setObjectName(QStringLiteral("allCountLabel"));
    stock->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @hint;")));
    layout->addWidget(stock);
    m_confirmButton = MoneyForm::button(QStringLiteral("确认转出"), "confirmButton", this, true);
    connect(m_confirmButton, &QPushButton::clicked, this, &VLMFinanceOfferStockViewController::click);
    layout->addWidget(m_confirmButton);
    layout->addStretch(1);
}

void VLMFinanceOfferStockViewController::mousePressEvent(QMouseEvent *event)
{
    endEditing();
    ViewController::mousePressEvent(event);
}

void VLMFinanceOfferStockViewController::textField(QLineEdit *field)
{
    const QString text = field->text().trimmed();
    switch (field->property("tag").toInt()) {
    case 1: m_count = AmountText::integerValue(text); break;
    case 2:
        // The text is trimmed first. A text of 12 or more characters keeps its first 11, and they
        // are written back into the field; for example, 12 digits become 11. Shorter texts are
        // stored unchanged.
        m_phoneString = text.size() >= 12 ? text.left(11) : text;
        if (text.size() >= 12)
            field->setText(m_phoneString);
        break;
    case 3:
        m_codeString = text;
        // m_codeEdited stays true even after the field is cleared, so an emptied member number is
        // still sent as an empty ownCode.
        m_codeEdited = true;
        break;
    default: break;
    }
}

// The first failing check wins. Phone "12345" with count 0 gives the empty-information text, not
// the length text. An 11-digit phone with count 5 and allCount 3 gives the shortage text. The
// self-transfer check compares against whatever ownPhone the caller passes.
QString VLMFinanceOfferStockViewController::refusalFor(qint64 type, const QString &phone, qint64 count, qint64 allCount,
                                                       const QString &ownPhone)
{
    // Nothing to give below one: a zero or negative count counts as missing.
    if (phone.isEmpty() || count < 1)
        return QStringLiteral("信息不能为空");
    if (phone.size() != 11)
        return QStringLiteral("请输入11位手机号码");
    if (count > allCount)
        return type == 1 ? QStringLiteral("您的激活码不足") : QStringLiteral("您的提供券不足");
    if (phone == ownPhone)
        return type == 1 ? QStringLiteral("不能向自己转出激活码") : QStringLiteral("不能向自己转出提供券");
    return {};
}

bool VLMFinanceOfferStockViewController::phoneNumberIsAvailable() const
{
    static const QRegularExpression pattern(QStringLiteral("^((13[0-9])|(147)|(15[^4,\\D])|(18[0-9]))\\d{8}$"));
    // Matched against the stored, truncated phone, not the field's current text.
    return pattern.match(m_phoneString).hasMatch();
}

void VLMFinanceOfferStockViewController::click()
{
    endEditing();
    // A tap while a transfer is still being sent does nothing.
    if (m_flow->isSending())
        return;
    const QString refusal =
        refusalFor(m_type, m_phoneString, m_count, m_allCount, VLMUserManager::defaultUserManager()->code());
    if (!refusal.isEmpty()) {
        ProgressHUD::showInfoWithStatus(refusal);
        return;
    }
    // Longer than any the service takes: refused here, by the field's name.
    if (m_codeEdited && m_codeString.size() > FieldLimits::memberNumber) {
        ProgressHUD::showInfoWithStatus(FieldLimits::tooLong(QStringLiteral("会员编号"), FieldLimits::memberNumber));
        return;
    }
    // shareStock runs only once a password is given, and it reads the form's values at that
    // moment, not at the time of the tap.
    m_flow->requestPassword([this](const QString &payPwd) { shareStock(payPwd); });
}

void VLMFinanceOfferStockViewController::shareStock(const QString &payPwd)
{
    VLMUserManager *session = VLMUserManager::defaultUserManager();
    // The receiver's phone travels under "code". userId and token are read from the session when
    // the transfer is sent.
    QVariantMap fields{
        {QStringLiteral("userId"), session->userId()},
        {QStringLiteral("code"), m_phoneString},
        {QStringLiteral("count"), m_count},
        {QStringLiteral("token"), session->token()},
        {QStringLiteral("payPwd"), payPwd},
    };
    // Only activation codes send a type; provide coupons send none.
    if (m_type == 1)
        fields.insert(QStringLiteral("type"), 1);
    if (m_codeEdited)
        fields.insert(QStringLiteral("ownCode"), m_codeString);
    m_flow->post(QStringLiteral("user/shareTickettoUser"), fields);
}
