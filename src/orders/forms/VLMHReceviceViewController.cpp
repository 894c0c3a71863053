/*
 * Form for providing an amount. Each time the screen appears, it asks the service for this
 * member's limits, coupon count and monthly usage, then shows the coupon count and the allowed
 * range. Edits to the field keep m_offerPrice current. The button runs checkFailure and then,
 * through MoneyForm's password step, posts the amount with the session's user id and token.
 */
#include "VLMHReceviceViewController.h"

#include "NavigationController.h"
#include "ProgressHUD.h"
#include "DigitsOnly.h"
#include "QXBasicViewModel.h"
#include "QXJsonRecord.h"
#include "NetworkActivity.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "ScreenRegistry.h"
#include "StockType.h"
#include "MoneyForm.h"
#include "ReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VLMHReceviceViewController::VLMHReceviceViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QStringLiteral("VLMHReceviceViewController"));
    m_money = new MoneyForm(this, QStringLiteral("提供成功"));
}

VLMHReceviceViewController::~VLMHReceviceViewController()
{
    // Only this form's own requests: the rest of the application keeps its own.
    QXNetworkingApi::cancel(this);
}

PayPasswordFlow *VLMHReceviceViewController::passwordFlow() const
{
    return m_money->passwordFlow();
}

void VLMHReceviceViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(p);
    // The connections below need the widgets that buildLayout makes; didLoadSubViews comes only
    // after them.
    buildLayout();
    connect(m_textField, &QLineEdit::textEdited, this, &VLMHReceviceViewController::amountEdited);
    connect(m_receviceBtn, &QPushButton::clicked, this, &VLMHReceviceViewController::receviceAction);
    connect(m_infoBtn, &QPushButton::clicked, this, &VLMHReceviceViewController::infoDetail);
    connect(m_stockBtn, &QPushButton::clicked, this, &VLMHReceviceViewController::offerStock);
    didLoadSubViews();
}

void VLMHReceviceViewController::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 20, 15, 20);
    layout->setSpacing(14);

    auto *stockRow = new QHBoxLayout;
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    stockRow->addWidget(m_countLabel, 1);
    m_stockBtn = MoneyForm::button(QStringLiteral("查看提供券"), "offerStockBtn", this, false);
    stockRow->addWidget(m_stockBtn);
    layout->addLayout(stockRow);

    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setPlaceholderText(QStringLiteral("请输入提供金额"));
    m_textField->setInputMethodHints(Qt::ImhDigitsOnly);
    DigitsOnly::apply(m_textField);
    m_textField->setMinimumHeight(44);
    layout->addWidget(m_textField);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setWordWrap(true);
    Theme::setTextColour(m_titleLabel, Theme::hintText());
    layout->addWidget(m_titleLabel);

    m_receviceBtn = MoneyForm::button(QStringLiteral("提供帮助"), "receviceBtn", this, true);
    layout->addWidget(m_receviceBtn);
    m_infoBtn = MoneyForm::button(QStringLiteral("提供帮助说明"), "infoDetailBtn", this, false);
    layout->addWidget(m_infoBtn, 0, Qt::AlignRight);
    layout->addStretch(1);
}

void VLMHReceviceViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // Back from the password form, the coupons or the help text: the limits may have changed.
    startRequest();
}

void VLMHReceviceViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

void VLMHReceviceViewController::mousePressEvent(QMouseEvent *event)
{
    endEditing();
    QXBasicViewController::mousePressEvent(event);
}

void VLMHReceviceViewController::startRequest()
{
    // No request is sent when beginLoad answers false.
    if (!beginLoad())
        return;
    m_money->load(
        QStringLiteral("order/judgeFirst?userId=%1").arg(VLMUserManager::defaultUserManager()->requestUserId()),
        [this](const QJsonObject &reply) { limitsLoaded(reply); },
        [this](const QString &message) { endLoad(LoadOutcome::failed(message)); });
}

void VLMHReceviceViewController::limitsLoaded(const QJsonObject &reply)
{
    // A refused reply leaves every limit from the last accepted load in place.
    if (!QXBasicViewModel::accepts(reply)) {
        endLoad(LoadOutcome::refused(ReplyEnvelope::msg(reply)));
        return;
    }
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    // The flag chooses which bound applies: provideMin bounds a first provision, provideMax any
    // later one.
    m_isFirstOffer = QXJsonRecord::valueAs<bool>(result.value(QStringLiteral("flag")));
    m_firstMaxPrice = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("provideMin")));
    m_otherMaxPrice = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("provideMax")));
    m_offerMaxCount = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("provideMaxCount")));
    m_offerCount = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("userProvideCount")));
    m_ticketCount = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("ticketCount")));
    m_countLabel->setText(QStringLiteral("提供券：%1张").arg(m_ticketCount));
    m_titleLabel->setText(
        QStringLiteral("温馨提示：帮助金额只能在1000到%1之间").arg(m_isFirstOffer ? m_firstMaxPrice : m_otherMaxPrice));
    // The load ends only after both labels hold the new values.
    endLoad(LoadOutcome::loaded());
}

void VLMHReceviceViewController::amountEdited()
{
    // The amount is only stored here; nothing is checked until the button is pressed.
    m_offerPrice = MoneyForm::amountOf(m_textField, 6);
}

QString VLMHReceviceViewController::checkFailure() const
{
    const auto range = [](qint64 max) { return QStringLiteral("输入金额应在1000到%1之间").arg(max); };
    // The monthly count is checked first: with 3 of 3 used, any amount reports the count as used
    // up.
    if (m_offerCount >= m_offerMaxCount)
        return QStringLiteral("本月的提供数量已用完");
    if (m_offerPrice == 0)
        return QStringLiteral("获取金额不能为空，请输入金额");
    // At least one coupon is needed; the count is the one from the last accepted load.
    if (m_ticketCount < 1)
        return QStringLiteral("您的提供券已不足");
    // An amount of 2500 fails here, before any range check.
    if (m_offerPrice % 1000 != 0)
        return QStringLiteral("请输入1000倍数");
    if (m_isFirstOffer && (m_offerPrice < 1000 || m_offerPrice > m_firstMaxPrice))
        return range(m_firstMaxPrice);
    // Example: for a later provision with provideMax 10000, 12000 reports "输入金额应在1000到10000之间" and
    // 3000 passes.
    if (m_offerPrice < 1000 || m_offerPrice > m_otherMaxPrice)
        return range(m_otherMaxPrice);
    return QString();
}

void VLMHReceviceViewController::receviceAction()
{
    endEditing();
    m_money->submit(checkFailure(), [this](const QString &payPwd) { sendProvide(payPwd); });
}

void VLMHReceviceViewController::sendProvide(const QString &payPwd)
{
    VLMUserManager *session = VLMUserManager::defaultUserManager();
    const QVariantMap fields{
        {QStringLiteral("userId"), session->requestUserId()},
        {QStringLiteral("sum"), m_offerPrice},
        {QStringLiteral("token"), session->token()},
        {QStringLiteral("payPwd"), payPwd},
    };
    // Only the amount and the session's fields are sent; the limits are used only by checkFailure.
    m_money->post(QStringLiteral("order/addProvideOrder"), fields, Action::Lifetime::Owned);
}

void VLMHReceviceViewController::infoDetail()
{
    m_money->showArticle(9, QStringLiteral("提供帮助说明"));
}

void VLMHReceviceViewController::offerStock()
{
    // Outside a navigation controller, the coupon list is not opened.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(ScreenName::Stock, {{ScreenArg::type, StockTypeProvideCoupon},
                                                               {ScreenArg::title, QStringLiteral("提供券")}}),
            true);
}
