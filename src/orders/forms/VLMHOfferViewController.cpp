/*
 * Form for taking money out of three wallet balances. On load it fetches the balances through
 * MoneyForm behind a VLMMaskView overlay, shows them and keeps the raw result for later checks.
 * Each edit of a tagged field updates one amount and the total. The button runs checkFailure and,
 * through MoneyForm's password step, posts the three amounts with the session's fields. While a
 * field has focus, the content widget slides up so that field stays above the area the keyboard
 * takes.
 */
#include "VLMHOfferViewController.h"

#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "DigitsOnly.h"
#include "QXBasicViewModel.h"
#include "QXJsonRecord.h"
#include "NetworkActivity.h"
#include "Theme.h"
#include "MoneyForm.h"
#include "ReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Property under which each amount field stores its tag 1 to 3; amountEdited reads it back to know
// which amount to set.
const char *kTag = "tag";
constexpr int kFieldHeight = 40;

// The whole yuan of a balance; an absent one counts as 0.
qint64 wholeBalance(const QJsonObject &result, const char *key)
{
    const double value = QXJsonRecord::valueAs<double>(result.value(QLatin1String(key)));
    // NaN or infinity counts as 0; finite values are truncated, so a balance of 2999.9 allows at
    // most 2999.
    return std::isfinite(value) ? qint64(value) : 0;
}

// A balance as the service wrote it ("0" when absent).
QString balanceText(const QJsonObject &result, const char *key)
{
    const QJsonValue value = result.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("0");
    const QString text = QXJsonRecord::valueAs<QString>(value);
    // A value that gives a null string on conversion also shows "0".
    return text.isNull() ? QStringLiteral("0") : text;
}
} // namespace

VLMHOfferViewController::VLMHOfferViewController(QWidget *parent)
    : LoadingViewController(parent)
{
    setObjectName(QStringLiteral("VLMHOfferViewController"));
    // The MoneyForm is parented to this screen and is given the caption for a successful post.
    m_money = new MoneyForm(this, QStringLiteral("获取成功"));
}

VLMHOfferViewController::~VLMHOfferViewController() = default;

PayPasswordFlow *VLMHOfferViewController::passwordFlow() const
{
    return m_money->passwordFlow();
}

void VLMHOfferViewController::viewDidLoad()
{
    LoadingViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The layout must exist before the connections below, which use its fields and buttons.
    buildLayout();
    for (QLineEdit *field : {m_textField1, m_textField2, m_textField3}) {
        // The lambda captures the field so amountEdited can read its tag; the event filter drives
        // the form's shift on focus.
        connect(field, &QLineEdit::textEdited, this, [this, field] { amountEdited(field); });
        field->installEventFilter(this);
    }
    connect(m_sureBtn, &QPushButton::clicked, this, &VLMHOfferViewController::sureClick);
    connect(m_infoBtn, &QPushButton::clicked, this, &VLMHOfferViewController::infoClick);

    // The mask is made after the layout and raised above it, covering the whole form; its refresh
    // calls startRequest by name.
    m_makView = VLMMaskView::maskViewWithType(1, this);
    m_makView->setObjectName(QStringLiteral("makView"));
    m_makView->setGeometry(rect());
    m_makView->setDelegate(this);
    m_makView->raise();
    m_makView->show();
    m_makView->addRefreshingTarget(this, "startRequest");
}

void VLMHOfferViewController::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // All form widgets live in this one child, so moveContent can shift them together.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("offerContent"));
    outer->addWidget(m_content);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(15, 20, 15, 20);
    layout->setSpacing(12);

    auto *balances = new QFormLayout;
    const auto makeLabel = [this](const char *name) {
        auto *l = new QLabel(m_content);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::RichText);
        return l;
    };
    m_principalLabel = makeLabel("PrincipalLabel");
    m_interestLabel = makeLabel("InterestLabel");
    m_bonusLabel = makeLabel("bonusLabel");
    balances->addRow(QStringLiteral("本金余额："), m_principalLabel);
    balances->addRow(QStringLiteral("利息余额："), m_interestLabel);
    balances->addRow(QStringLiteral("奖金余额："), m_bonusLabel);
    layout->addLayout(balances);

    auto *amounts = new QFormLayout;
    const auto makeField = [this](const char *name, int tag, const QString &placeholder) {
        auto *f = new QLineEdit(m_content);
        f->setObjectName(QLatin1String(name));
        // Tags 1, 2 and 3 tie each field to the principal, interest and bonus amounts in
        // amountEdited and textField.
        f->setProperty(kTag, tag);
        f->setPlaceholderText(placeholder);
        f->setInputMethodHints(Qt::ImhDigitsOnly);
        DigitsOnly::apply(f);
        f->setMinimumHeight(kFieldHeight);
        return f;
    };
    // A caption as tall as its field, its text in the middle of it.
    const auto caption = [this](const QString &text) {
        auto *l = new QLabel(text, m_content);
        l->setMinimumHeight(kFieldHeight);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    // The placeholder steps match the multiples that checkFailure requires.
    m_textField1 = makeField("textField1", 1, QStringLiteral("1000的倍数"));
    m_textField2 = makeField("textField2", 2, QStringLiteral("200的倍数"));
    m_textField3 = makeField("textField3", 3, QStringLiteral("500的倍数"));
    amounts->addRow(caption(QStringLiteral("本金获取：")), m_textField1);
    amounts->addRow(caption(QStringLiteral("利息获取：")), m_textField2);
    amounts->addRow(caption(QStringLiteral("奖金获取：")), m_textField3);
    layout->addLayout(amounts);

    m_allPriceLabel = new QLabel(QStringLiteral("合计金额：0元"), m_content);
    m_allPriceLabel->setObjectName(QStringLiteral("allPriceLabel"));
    layout->addWidget(m_allPriceLabel);

    m_sureBtn = MoneyForm::button(QStringLiteral("获取帮助"), "sureBtn", m_content, true);
    layout->addWidget(m_sureBtn);
    m_infoBtn = MoneyForm::button(QStringLiteral("获取帮助说明"), "infoBtn", m_content, false);
    layout->addWidget(m_infoBtn, 0, Qt::AlignRight);
    layout->addStretch(1);
}

QLineEdit *VLMHOfferViewController::textField(int tag) const
{
    switch (tag) {
    case 1: return m_textField1;
    case 2: return m_textField2;
    case 3: return m_textField3;
    default: return nullptr;
    }
}

void VLMHOfferViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

void VLMHOfferViewController::mousePressEvent(QMouseEvent *event)
{
    endEditing();
    ViewController::mousePressEvent(event);
}

bool VLMHOfferViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The keyboard covers the lower fields: the form moves up while one is edited.
    if (auto *field = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            // The field's top within the content widget, whatever the content's current shift.
            const int top = field->mapTo(this, QPoint(0, 0)).y() - m_content->y();
            // Example: a screen height of 667 leaves 667 − 44 − 64 − 216 = 343. A field whose top
            // is 300 gives 400 − 343 = 57, so the content moves to −77. A field at 200 gives −43,
            // and nothing moves.
            const int offset =
                int(std::floor(top + 100.0)) - (PhoneWindow::mainScreenBounds().height() - 44 - 64 - 216);
            if (offset >= 1)
                moveContent(-20 - offset);
        } else if (event->type() == QEvent::FocusOut) {
            moveContent(0);
        }
    }
    // The event is passed on, so the field still gets its focus change.
    return ViewController::eventFilter(watched, event);
}

void VLMHOfferViewController::moveContent(int y)
{
    if (!ViewController::animationsEnabled()) {
        // Without animations the content jumps straight to its place.
        m_content->move(m_content->x(), y);
        return;
    }
    auto *animation = new QPropertyAnimation(m_content, "pos", this);
    animation->setObjectName(QStringLiteral("ResizeForKeyboard"));
    animation->setDuration(500);
    animation->setEndValue(QPoint(m_content->x(), y));
    // The animation deletes itself when it stops; each focus change starts a new one toward its
    // own end point.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VLMHOfferViewController::startRequest()
{
    // Nothing is requested when beginLoad answers false.
    if (!beginLoad())
        return;
    m_money->load(
        QStringLiteral("Wallet/selectByPrimaryKey?userId=%1")
            .arg(VLMUserManager::defaultUserManager()->requestUserId()),
        [this](const QJsonObject &reply) { balancesLoaded(reply); },
        [this](const QString &message) { endLoad(LoadOutcome::failed(message)); });
}

void VLMHOfferViewController::showLoadError(MaskTitleType type)
{
    // The mask is a guarded pointer: it is null before viewDidLoad or once it is deleted, and then
    // nothing is shown.
    if (!m_makView)
        return;
    m_makView->showLoadError(type);
}

void VLMHOfferViewController::hideLoadOverlay()
{
    if (!m_makView)
        return;
    m_makView->hideAfterLoad();
}

void VLMHOfferViewController::balancesLoaded(const QJsonObject &reply)
{
    // The result is kept before the status is checked. A refused reply therefore still replaces
    // the balances that checkFailure compares against, while the labels keep their old text.
    m_resultDic = reply.value(QStringLiteral("result")).toObject();
    if (!QXBasicViewModel::accepts(reply)) {
        endLoad(LoadOutcome::refused(ReplyEnvelope::msg(reply)));
        return;
    }
    endLoad(LoadOutcome::loaded());
    m_principalLabel->setText(priceForString(balanceText(m_resultDic, "balance")));
    m_bonusLabel->setText(priceForString(balanceText(m_resultDic, "bonus")));
    m_interestLabel->setText(priceForString(balanceText(m_resultDic, "interest")));
}

void VLMHOfferViewController::maskViewDidReloadData(VLMMaskView *maskView)
{
    Q_UNUSED(maskView)
    startRequest();
}

QString VLMHOfferViewController::priceForString(const QString &value)
{
    // The value is HTML-escaped because the labels render rich text; a balance of "1200.5" shows
    // as the styled "1200.5 " followed by 元.
    return Theme::styleSheet(QStringLiteral("<span style=\"color: @orange;\">%1 </span>元"))
        .arg(value.toHtmlEscaped());
}

void VLMHOfferViewController::amountEdited(QLineEdit *field)
{
    const qint64 value = MoneyForm::amountOf(field, 8);
    switch (field->property(kTag).toInt()) {
    case 1: m_blance = value; break;
    case 2: m_interest = value; break;
    case 3: m_bonus = value; break;
    default: break;
    }
    // The total is rebuilt from all three amounts on every edit: 2000, 400 and 0 show
    // "合计金额：2400元".
    m_allPriceLabel->setText(QStringLiteral("合计金额：%1元").arg(m_blance + m_interest + m_bonus));
}

QString VLMHOfferViewController::checkFailure() const
{
    // A negative amount would pass every step and cap below and ask the
    // service to move money the wrong way.
    if (m_blance < 0 || m_interest < 0 || m_bonus < 0)
        return QStringLiteral("获取金额不能为负数");
    if (m_blance + m_interest + m_bonus == 0)
        return QStringLiteral("获取金额不能为空，请输入金额");
    // Steps are checked before balances and caps, so a principal of 1500 fails on the multiple of
    // 1000 even when the balance covers it.
    if (m_blance % 1000 != 0)
        return QStringLiteral("本金获取输入的金额应为1000的倍数");
    if (m_interest % 200 != 0)
        return QStringLiteral("利息获取输入的金额应为200的倍数");
    if (m_bonus % 500 != 0)
        return QStringLiteral("奖金获取输入的金额应为500的倍数");
    // Balance comes before cap: a principal of 45000 against a balance of 30000 reports the
    // shortfall, not the 40000 cap.
    if (m_blance > wholeBalance(m_resultDic, "balance"))
        return QStringLiteral("本金余额不足");
    if (m_blance > 40000)
        return QStringLiteral("本金获取金额不能超过40000");
    if (m_interest > wholeBalance(m_resultDic, "interest"))
        return QStringLiteral("利息余额不足");
    if (m_interest > 5000)
        return QStringLiteral("利息获取金额不能超过5000");
    if (m_bonus > wholeBalance(m_resultDic, "bonus"))
        return QStringLiteral("奖金余额不足");
    if (m_bonus > 5000)
        return QStringLiteral("奖金获取金额不能超过5000");
    return QString();
}

void VLMHOfferViewController::sureClick()
{
    endEditing();
    // The check runs on the amounts as last edited; its text, empty or not, goes to submit
    // together with the step to run with the entered password.
    m_money->submit(checkFailure(), [this](const QString &payPwd) { receviceRequest(payPwd); });
}

void VLMHOfferViewController::receviceRequest(const QString &payPwd)
{
    VLMUserManager *session = VLMUserManager::defaultUserManager();
    const QVariantMap fields{
        {QStringLiteral("userId"), session->requestUserId()},
        {QStringLiteral("balance"), m_blance},
        {QStringLiteral("interest"), m_interest},
        {QStringLiteral("bonus"), m_bonus},
        {QStringLiteral("type1"), session->type1()},
        {QStringLiteral("token"), session->token()},
        {QStringLiteral("payPwd"), payPwd},
    };
    // Amounts are sent as whole yuan; the stored balances are not consulted here, only in
    // checkFailure.
    m_money->post(QStringLiteral("order/addObtainOrder"), fields, Action::Lifetime::Detached);
}

void VLMHOfferViewController::infoClick()
{
    m_money->showArticle(7, QStringLiteral("获取帮助说明"));
}
