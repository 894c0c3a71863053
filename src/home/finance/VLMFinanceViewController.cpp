/*
 * The finance tab: this month's income and spending, three balances, and two stock areas. Each
 * viewWillAppear loads Wallet/financePage through a view model created on first use, and
 * applyReply fills the labels. The balance rows, the bills bar item and the stock areas push other
 * screens through ScreenRegistry; the stock areas are plain widgets, so eventFilter turns a mouse
 * release on either one into its push.
 */
#include "VLMFinanceViewController.h"

#include "QXBasicViewModel.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "ProgressHUD.h"
#include "BarButtonItemExtension.h"
#include "QXJsonRecord.h"
#include "MoneyText.h"
#include "NetworkActivity.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
#include "FinanceTexts.h"
#include "ReplyEnvelope.h"
#include "Theme.h"
#include "VLMUserManager.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A plain widget filled with the given background colour, used for every block of the page.
QWidget *panel(QWidget *parent, const QColor &background)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    w->setPalette(p);
    return w;
}
} // namespace

VLMFinanceViewController::VLMFinanceViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QStringLiteral("VLMFinanceViewController"));
}

VLMFinanceViewController::~VLMFinanceViewController()
{
    // Cancels the requests owned by this controller when it goes.
    QXNetworkingApi::cancel(this);
}

void VLMFinanceViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(p);
    BarButtonItem *bills = BarButtonItemExtension::itemWithTarget(
        this, [this] { viewBillsAction(); }, QStringLiteral("账单"));
    bills->setObjectName(QStringLiteral("billsItem"));
    navigationItem()->setRightBarButtonItem(bills);
    buildLayout();
    // The filters are installed after buildLayout has created both areas; eventFilter compares the
    // watched object against them.
    m_offerStockView->installEventFilter(this);
    m_activityCodeView->installEventFilter(this);
    didLoadSubViews();
    // The coupon area (and the other entries) open their screens while the
    // figures are still on their way.
    if (maskView())
        maskView()->setPassesTouchesWhileLoading(true);
}

void VLMFinanceViewController::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // The month at a glance, on the theme colour.
    QWidget *month = panel(this, Theme::theme());
    auto *monthGrid = new QGridLayout(month);
    monthGrid->setContentsMargins(15, 20, 15, 20);
    monthGrid->addWidget(Theme::label(month, QStringLiteral("incomeCaption"), 13, Qt::white), 0, 0, Qt::AlignHCenter);
    monthGrid->addWidget(Theme::label(month, QStringLiteral("outputCaption"), 13, Qt::white), 0, 1, Qt::AlignHCenter);
    // The captions are found again by the object names they were just created with, in order to
    // set their texts.
    month->findChild<QLabel *>(QStringLiteral("incomeCaption"))->setText(QStringLiteral("本月收入(元)"));
    month->findChild<QLabel *>(QStringLiteral("outputCaption"))->setText(QStringLiteral("本月支出(元)"));
    m_currentMonthIncomeLabel = Theme::label(month, QStringLiteral("currentMonthIncomeLabel"), 24, Qt::white,
                                             Qt::AlignLeft | Qt::AlignVCenter, true);
    m_currentMonthOutputLabel = Theme::label(month, QStringLiteral("currentMonthOutputLabel"), 24, Qt::white,
                                             Qt::AlignLeft | Qt::AlignVCenter, true);
    monthGrid->addWidget(m_currentMonthIncomeLabel, 1, 0, Qt::AlignHCenter);
    monthGrid->addWidget(m_currentMonthOutputLabel, 1, 1, Qt::AlignHCenter);
    layout->addWidget(month);

    // The three balances; each row opens the bills of its balance.
    QWidget *balances = panel(this, Qt::white);
    auto *rows = new QVBoxLayout(balances);
    rows->setContentsMargins(15, 0, 15, 0);
    rows->setSpacing(0);
    // One entry per balance: the tag becomes buttonClicked(tag), and value points at the member
    // that the loop fills with the amount label.
    const struct
    {
        int tag;
        const char *caption;
        QPointer<QLabel> *value;
        const char *name;
    } entries[] = {
        {1, "本金余额", &m_benjinLabel, "benjinLabel"},
        {2, "利息余额", &m_lixiLabel, "lixiLabel"},
        {3, "奖金余额", &m_jiangjinLabel, "jiangjinLabel"},
    };
    for (const auto &entry : entries) {
        auto *button = new QPushButton(balances);
        button->setObjectName(QStringLiteral("balanceButton%1").arg(entry.tag));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(50);
        button->setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(button);
        row->setContentsMargins(0, 0, 0, 0);
        QLabel *caption = Theme::label(button, QString(), 15, Theme::bodyText());
        caption->setText(QString::fromUtf8(entry.caption));
        // The labels let clicks through, so a tap on the text still reaches the button underneath.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        *entry.value = Theme::label(button, QString::fromLatin1(entry.name), 15, Theme::orange());
        (*entry.value)->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(caption, 1);
        row->addWidget(*entry.value);
        const int tag = entry.tag;
        connect(button, &QPushButton::clicked, this, [this, tag] { buttonClicked(tag); });
        rows->addWidget(button);
    }
    layout->addWidget(balances);

    // The two stocks side by side, each a tappable area.
    auto *stockRow = new QHBoxLayout;
    stockRow->setContentsMargins(0, 0, 0, 0);
    stockRow->setSpacing(10);
    m_offerStockView = panel(this, Qt::white);
    m_offerStockView->setObjectName(QStringLiteral("offerStockView"));
    m_activityCodeView = panel(this, Qt::white);
    m_activityCodeView->setObjectName(QStringLiteral("activityCodeView"));
    m_stockCountLabel = Theme::label(m_offerStockView, QStringLiteral("stockCountLabel"), 15, Theme::bodyText());
    m_activityCodeCount = Theme::label(m_activityCodeView, QStringLiteral("activityCodeCount"), 15, Theme::bodyText());
    // QPointer::data gives raw pointers for the pairs the loop walks over.
    for (auto [area, value] : {std::pair{m_offerStockView.data(), m_stockCountLabel.data()},
                               std::pair{m_activityCodeView.data(), m_activityCodeCount.data()}}) {
        area->setMinimumHeight(70);
        area->setCursor(Qt::PointingHandCursor);
        auto *box = new QVBoxLayout(area);
        box->addWidget(value, 0, Qt::AlignCenter);
        stockRow->addWidget(area, 1);
    }
    layout->addLayout(stockRow);
    layout->addStretch(1);

    // Zero counts show until the first reply arrives.
    m_stockCountLabel->setText(QStringLiteral("提供券x0"));
    m_activityCodeCount->setText(QStringLiteral("激活码x0"));
}

bool VLMFinanceViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only a release opens a screen, and it is consumed; other events go on to the base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_offerStockView) {
            stcok();
            return true;
        }
        if (watched == m_activityCodeView) {
            activityCode();
            return true;
        }
    }
    return QXBasicViewController::eventFilter(watched, event);
}

void VLMFinanceViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    QXTabBarController::applyMessageBadge(this);
    // The figures are loaded again each time the tab appears.
    startRequest();
}

void VLMFinanceViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

void VLMFinanceViewController::startRequest()
{
    // Offline, the no-network state shows two seconds later.
    if (!beginLoad(2000))
        return;
    // Created once and reused on later appearances, as a child of this controller.
    if (!m_loader)
        m_loader = new QXBasicViewModel({}, this);
    // The request belongs to the view model, which goes with this screen.
    m_loader->fetchReply(
        QStringLiteral("Wallet/financePage?userId=%1").arg(VLMUserManager::defaultUserManager()->userId().toLongLong()),
        [this](const QJsonObject &reply) {
            // The overlay is dismissed and the load ended after the labels are filled.
            applyReply(reply);
            ProgressHUD::dismiss();
            endLoad(LoadOutcome::loaded());
        },
        [this](const LoadOutcome &outcome) { failed(outcome); });
}

void VLMFinanceViewController::failed(const LoadOutcome &outcome)
{
    endLoad(outcome);
    // An ended outcome gets endLoad only, with no info overlay and no error state.
    if (outcome.isEnded())
        return;
    ProgressHUD::showInfoWithStatus(outcome.msg);
    // This tab has no load-failed picture: a refused or failed page shows
    // the no-network state, as an offline start does, reload button and all.
    showLoadError(MaskTitleTypeNoNetwork);
}

bool VLMFinanceViewController::applyReply(const QJsonObject &reply)
{
    // A refused reply answers false and leaves every label as it was.
    if (!QXBasicViewModel::accepts(reply))
        return false;
    const auto money = &MoneyText::yuan;
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    const QJsonObject wallet = result.value(QStringLiteral("wallet")).toObject();
    const auto number = [](const QJsonObject &o, const char *key) {
        return QXJsonRecord::valueAs<double>(o.value(QLatin1String(key)));
    };
    m_currentMonthIncomeLabel->setText(money(number(result, "obtainSum")));
    m_currentMonthOutputLabel->setText(money(number(result, "provideSum")));
    // The three balances get "元" appended, while the month figures print without it.
    m_benjinLabel->setText(money(number(wallet, "balance")) + QStringLiteral("元"));
    m_lixiLabel->setText(money(number(wallet, "interest")) + QStringLiteral("元"));
    m_jiangjinLabel->setText(money(number(wallet, "bonus")) + QStringLiteral("元"));
    m_stockCountLabel->setText(
        QStringLiteral("提供券x%1").arg(QXJsonRecord::valueAs<qint64>(wallet.value(QStringLiteral("ticketCount")))));
    m_activityCodeCount->setText(
        QStringLiteral("激活码x%1").arg(QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("codeSum")))));
    return true;
}

void VLMFinanceViewController::pushBills(qint64 filter)
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenRegistry::shared()->create(ScreenName::BillList, {{ScreenArg::type, filter}}),
                                true);
}

void VLMFinanceViewController::viewBillsAction()
{
    // The bills item opens the list with kFilterAll, the filter of tag 4.
    pushBills(FinanceTexts::kFilterAll);
}

void VLMFinanceViewController::buttonClicked(int tag)
{
    // Balance tags 1 to 3 open filters 0 to 2, the same mapping as FinanceTexts::filterOfTag; any
    // other tag does nothing.
    if (tag >= 1 && tag <= 3)
        pushBills(tag - 1);
}

void VLMFinanceViewController::stcok()
{
    // The stock screen with type 0 and its title; activityCode opens the same screen with type 1.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(ScreenName::Stock,
                                             {{ScreenArg::type, 0}, {ScreenArg::title, QStringLiteral("提供券")}}),
            true);
}

void VLMFinanceViewController::activityCode()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(ScreenName::Stock,
                                             {{ScreenArg::type, 1}, {ScreenArg::title, QStringLiteral("激活码")}}),
            true);
}
