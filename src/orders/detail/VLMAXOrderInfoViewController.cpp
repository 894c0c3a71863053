/*
 * Shows one order: a white top panel with the matched/order amount, the whole order's state and a
 * progress bar, above a grouped table with one section per child order. Each section has a header
 * and one row. The row's cell kind, payer's or payee's, is the same for the whole screen and set
 * by `memberPays`. The owned view model supplies every text. Each appearance, and each order
 * notification naming this order, calls `startRequest`; on success the top panel is filled and the
 * table reloaded. Buttons in headers and cells come back here by section: to open the payment page
 * or the complaint form, confirm a payment, copy an account number, or call a phone number after
 * an alert.
 */
#include "VLMAXOrderInfoViewController.h"

#include "Theme.h"
#include "TNRemoteNotificatiionManager.h"

#include "AlertController.h"
#include "Images.h"
#include "ImageView.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "NotificationCenter.h"
#include "Pasteboard.h"
#include "PaySide.h"
#include "ProgressHUD.h"
#include "BackAction.h"
#include "BarButtonItemExtension.h"
#include "NetworkActivity.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "UserDefaults.h"
#include "VLMAXOrderInfoViewModel.h"
#include "OrderLabels.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <utility>

namespace {
// Height of the top panel; the table starts right below it. The caption (10..28), price (32..60)
// and progress bar (68..74) all fit inside it.
constexpr int kTopHeight = 86;
} // namespace

VLMAXOrderInfoViewController::VLMAXOrderInfoViewController(VLMAXOrderInfoViewModel *viewModel, QWidget *parent)
    : QXBasicViewController(viewModel, parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("VLMAXOrderInfoViewController"));
    // Reparenting makes the view model a QObject child, destroyed with this screen.
    m_viewModel->setParent(this);
}

VLMAXOrderInfoViewController::~VLMAXOrderInfoViewController()
{
    // The table asks its data source while it goes; it must not ask this one.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

qint64 VLMAXOrderInfoViewController::orderId() const
{
    // Gives 0 without a view model; the notification filter compares against this id.
    return m_viewModel ? m_viewModel->info().orderId : 0;
}

VLMAXOrderInfoViewController *VLMAXOrderInfoViewController::detailWithKey(const VLMAXOrderInfo &key,
                                                                          const QString &title)
{
    // Only `orderId` and `type` of the key are needed to load. The screen is returned without a
    // parent, so the receiver must take it over, for example by pushing it.
    auto *screen = new VLMAXOrderInfoViewController(new VLMAXOrderInfoViewModel(key));
    screen->setTitle(title);
    return screen;
}

void VLMAXOrderInfoViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(pal);
    // The back action is held by the navigation item and may outlive this screen; the guarded
    // pointer makes it do nothing then.
    QPointer<VLMAXOrderInfoViewController> self(this);
    navigationItem()->setLeftBarButtonItem(BarButtonItemExtension::leftItemWithTarget(
        this,
        [self] {
            if (self)
                self->customBackAction();
        },
        QStringLiteral("nav_back"), QStringLiteral("nav_back")));

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("topView"));
    m_top->setAutoFillBackground(true);
    QPalette white = m_top->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_top->setPalette(white);
    auto *caption = Theme::label(m_top, "priceCaption", 13, Theme::hintText());
    caption->setText(QStringLiteral("已匹配/订单金额"));
    caption->setGeometry(15, 10, 200, 18);
    m_priceLabel = Theme::label(m_top, "priceLabel", 22, Theme::orange());
    m_stateLabel = Theme::label(m_top, "stateLabel", 15, Theme::bodyText());
    m_stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progressView = new QProgressBar(m_top);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    // A range of 1000 gives per-mille steps: a ratio of 0.375 from the view model shows as 375.
    m_progressView->setRange(0, 1000);
    m_progressView->setValue(0);
    m_progressView->setTextVisible(false);
    m_progressView->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QProgressBar { background: @pale; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: @orange; border-radius: 3px; }")));

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setBackgroundColor(Theme::greyBackground());
    // `cellForRow` dequeues by these identifiers and casts to the class, so both kinds must be
    // registered here.
    m_tableView->registerCell(VLMAOrderOfferCell::reuseableIdentifier(), VLMAOrderOfferCell::nib());
    m_tableView->registerCell(VLMAOrderReceviceCell::reuseableIdentifier(), VLMAOrderReceviceCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_top->show();
    m_tableView->show();
    // Earlier resize events found no table and laid nothing out, so the first layout happens here.
    layoutContent();
    didLoadSubViews();
}

void VLMAXOrderInfoViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    layoutContent();
}

void VLMAXOrderInfoViewController::layoutContent()
{
    // The table is created after the top panel and its labels, so its presence means every view
    // `layoutContent` touches exists.
    if (!m_tableView)
        return;
    const int w = width();
    m_top->setGeometry(0, 0, w, kTopHeight);
    // At width 375: the price spans 15..240, the state 240..360, and the bar 15..360. The table
    // height is clamped at 0 for windows shorter than the panel.
    m_priceLabel->setGeometry(15, 32, w - 150, 28);
    m_stateLabel->setGeometry(w - 135, 32, 120, 28);
    m_progressView->setGeometry(15, 68, w - 30, 6);
    m_tableView->setGeometry(0, kTopHeight, w, qMax(0, height() - kTopHeight));
}

void VLMAXOrderInfoViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // An order notification reloads the order it names, when this screen shows it.
    NotificationCenter *center = NotificationCenter::defaultCenter();
    // Removing before adding keeps one observer however often the screen reappears.
    center->removeObserver(this, QStringLiteral("kDidReceiveOrderRemoteNotification"));
    QPointer<VLMAXOrderInfoViewController> self(this);
    center->addObserver(this, QStringLiteral("kDidReceiveOrderRemoteNotification"), [self](const Notification &n) {
        if (self && TNRemoteNotificatiionManager::reloadIsFor(n.userInfo, self->orderId()))
            self->startRequest();
    });
    // Back from the payment page or the complaint form: the states may have moved.
    startRequest();
}

void VLMAXOrderInfoViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    // The network indicator and HUD are hidden so they do not remain over the next screen.
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

void VLMAXOrderInfoViewController::startRequest()
{
    // When the base class refuses to begin a load, no request goes out.
    if (!beginLoad())
        return;
    // A load asked while one is out replaces it: the older answer is dropped.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &) { endLoad(LoadOutcome::failed({})); });
}

void VLMAXOrderInfoViewController::fetchDidSucceed()
{
    // The load is ended before filling, and then every visible value comes from the fresh view
    // model.
    endLoad(LoadOutcome::loaded());
    m_priceLabel->setText(m_viewModel->topPriceString());
    m_stateLabel->setText(m_viewModel->bigOrderString());
    // The ratio is scaled to the bar's maximum and rounded: 0.6667 × 1000 gives 667.
    m_progressView->setValue(qRound(m_viewModel->scalePrice() * m_progressView->maximum()));
    m_tableView->reloadData();
}

int VLMAXOrderInfoViewController::numberOfSections()
{
    // One section per child order, each with exactly one row.
    return m_viewModel->count();
}

int VLMAXOrderInfoViewController::numberOfRows(int section)
{
    Q_UNUSED(section)
    return 1;
}

qreal VLMAXOrderInfoViewController::heightForRow(IndexPath indexPath)
{
    Q_UNUSED(indexPath)
    return m_viewModel->memberPays() ? VLMAOrderOfferCell::rowHeight() : VLMAOrderReceviceCell::rowHeight();
}

qreal VLMAXOrderInfoViewController::heightForHeader(int section)
{
    Q_UNUSED(section)
    return VLMAOrderInfoHeadView::kHeight;
}

qreal VLMAXOrderInfoViewController::heightForFooter(int section)
{
    // Footers take 0.1 instead of 0, leaving virtually no gap between sections.
    Q_UNUSED(section)
    return 0.1;
}

QWidget *VLMAXOrderInfoViewController::viewForHeader(int section)
{
    // A fresh header is built on every call and filled from the view model. Its delegate is set to
    // this screen so the call button reaches `callPhoto` with the section.
    auto *head = new VLMAOrderInfoHeadView;
    head->setDelegate(this);
    head->setSection(section);
    // Sizing to the table's width places the price and state at the table's right edge.
    head->resize(m_tableView->width(), VLMAOrderInfoHeadView::kHeight);
    head->photoImage()->setImageWithURL(m_viewModel->headImageUrlForCell(section),
                                        Images::named(QStringLiteral("default_header")));
    head->nickNameLabel()->setText(m_viewModel->nickNameForCell(section));
    head->photoLabel()->setText(m_viewModel->phoneForCell(section));
    head->priceLabel()->setText(m_viewModel->priceStrForCell(section));
    head->stateLabel()->setText(m_viewModel->stateTitleForCell(section));
    return head;
}

VLMAOrderInfoHeadView *VLMAXOrderInfoViewController::headViewForSection(int section) const
{
    if (!m_tableView)
        return nullptr;
    // Headers built earlier may still be children of the table, so only one visible to it counts.
    // Returns the first match, or null when none or before the table exists.
    for (VLMAOrderInfoHeadView *head : m_tableView->findChildren<VLMAOrderInfoHeadView *>()) {
        if (head->section() == section && head->isVisibleTo(m_tableView))
            return head;
    }
    return nullptr;
}

TableViewCell *VLMAXOrderInfoViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    const int s = indexPath.section;
    if (m_viewModel->memberPays()) {
        // The cast holds because this identifier was registered with this class's factory.
        auto *cell = static_cast<VLMAOrderOfferCell *>(
            tableView->dequeueReusableCell(VLMAOrderOfferCell::reuseableIdentifier()));
        orderOfferCell(cell, s);
        // Cells are reused across sections, so the section and delegate are set again on every
        // dequeue.
        cell->setSection(s);
        cell->setDelegate(this);
        return cell;
    }
    auto *cell = static_cast<VLMAOrderReceviceCell *>(
        tableView->dequeueReusableCell(VLMAOrderReceviceCell::reuseableIdentifier()));
    orderReceviceCell(cell, s);
    cell->setSection(s);
    cell->setDelegate(this);
    return cell;
}

void VLMAXOrderInfoViewController::orderOfferCell(VLMAOrderOfferCell *cell, int s)
{
    const VLMAXOrderInfoViewModel *vm = m_viewModel;
    // The payer's cell shows everything needed to send the money: the counterpart's names, Alipay,
    // bank and WeChat data, and the inviter.
    cell->realNameLabel()->setText(vm->realNameForCell(s));
    cell->orderNumLabel()->setText(vm->orderNumberForCell(s));
    cell->alipayNameLabel()->setText(vm->aliPayNameForCell(s));
    cell->alipayLabbel()->setText(vm->aliPayNumberForCell(s));
    cell->bankNameLabel()->setText(vm->bankNameForCell(s));
    cell->bankBranchLabel()->setText(vm->bankBranchForCell(s));
    cell->bankNumber()->setText(vm->bankNUmberForCell(s));
    cell->famliyInfoLabel()->setText(vm->parentInfoForCell(s));
    cell->familyPhotoLabel()->setText(vm->parentPhoneForCell(s));
    cell->wxNumberLabel()->setText(vm->wxNumberForCell(s));
    cell->secondButton()->setVisible(vm->complaintVisibleForCell(s));
    cell->alipayButton()->setVisible(vm->isAlipayForCell(s));
    cell->WXButton()->setVisible(vm->isWXForCell(s));
    // Nothing to copy, nothing to offer: "复制成功" must not claim a card number.
    cell->bankButton()->setVisible(!vm->orderInfoForCell(s).bankNumber.isEmpty());
    cell->firstButton()->setText(vm->offerCellButtonTitleForCell(s));
    // An empty title from the view model means this state has no action, so the button is hidden.
    cell->firstButton()->setVisible(!cell->firstButton()->text().isEmpty());
}

void VLMAXOrderInfoViewController::orderReceviceCell(VLMAOrderReceviceCell *cell, int s)
{
    const VLMAXOrderInfoViewModel *vm = m_viewModel;
    // The payee's cell shows only the order number and the counterpart's inviter.
    cell->orderNumberLabel()->setText(vm->orderNumberForCell(s));
    cell->familyInfoLabel()->setText(vm->parentInfoForCell(s));
    cell->familyPhotoLabel()->setText(vm->parentPhoneForCell(s));
    cell->secondButton()->setVisible(vm->complaintVisibleForCell(s));
    cell->firstButton()->setText(vm->receviceCellButtonTitleForCell(s));
    cell->firstButton()->setVisible(!cell->firstButton()->text().isEmpty());
}

void VLMAXOrderInfoViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    // Tapping anywhere on a row opens that child's payment page.
    tableView->deselectRow(indexPath);
    gotoPayInfoView(indexPath.section);
}

void VLMAXOrderInfoViewController::gotoPayInfoView(int section)
{
    const std::optional<qint64> side = m_viewModel->typeForCell(section);
    NavigationController *nav = navigationController();
    // Nothing opens when the view model gives no side for the section, or when the screen is
    // outside a navigation stack.
    if (!side || !nav)
        return;
    ViewController *page = ScreenRegistry::shared()->create(
        ScreenName::PaymentPage, {{ScreenArg::orderChildId, m_viewModel->orderChildIdForCell(section)},
                                {ScreenArg::type, *side},
                                {ScreenArg::title, *side == PaySidePayee ? QStringLiteral("获取-打款详情")
                                                                           : QStringLiteral("提供-打款详情")}});
    nav->pushViewController(page, true);
}

bool VLMAXOrderInfoViewController::isConfirming() const
{
    return m_viewModel && m_viewModel->isConfirming();
}

void VLMAXOrderInfoViewController::surePay(int section)
{
    // Ignored while a confirmation is in flight, and for sections outside 0..count-1.
    if (m_viewModel->isConfirming() || section < 0 || section >= m_viewModel->count())
        return;
    QPointer<VLMAXOrderInfoViewController> self(this);
    m_viewModel->surePayForSection(
        section,
        [self, section](const QString &msg) {
            // The message is shown even when the screen is already gone; the payment page opens
            // only if it still exists.
            ProgressHUD::showInfoWithStatus(msg);
            if (self)
                self->gotoPayInfoView(section);
        },
        [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); });
}

void VLMAXOrderInfoViewController::openComplaint(int section)
{
    NavigationController *nav = navigationController();
    if (!nav || section < 0 || section >= m_viewModel->count())
        return;
    // The form receives the child's id, state and payment side, the same fields as the complaint
    // form's `OrderInfo`.
    const VLMAXOrderInfo child = m_viewModel->orderInfoForCell(section);
    ViewController *form =
        ScreenRegistry::shared()->create(ScreenName::Complaint, {{ScreenArg::orderChildId, child.orderChildId},
                                                               {ScreenArg::childState, child.childState},
                                                               {ScreenArg::type, child.type},
                                                               {ScreenArg::title, QStringLiteral("投诉")}});
    nav->pushViewController(form, true);
}

void VLMAXOrderInfoViewController::click(int section, int theTag, QWidget *stateButton)
{
    // The complaint tag wins over the state. Any other tag gets the action that the view model
    // picks from the child's state.
    if (theTag == VLMAOrderOfferCell::ComplaintTag) {
        openComplaint(section);
        return;
    }
    switch (VLMAXOrderInfoViewModel::stateAction(m_viewModel->childStateForCell(section))) {
    case VLMAXOrderInfoViewModel::StateAction::OpenPayment: gotoPayInfoView(section); break;
    case VLMAXOrderInfoViewModel::StateAction::StopAnswering:
        // Under complaint: the button stops answering, without a visible change.
        if (stateButton)
            stateButton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        break;
    case VLMAXOrderInfoViewModel::StateAction::Nothing: break;
    }
}

void VLMAXOrderInfoViewController::offerClick(VLMAOrderOfferCell *cell, int theTag)
{
    // Both cell kinds pass their state button, so `click` can disable that exact button.
    click(cell->section(), theTag, cell->firstButton());
}

void VLMAXOrderInfoViewController::receviceClick(VLMAOrderReceviceCell *cell, int theTag)
{
    click(cell->section(), theTag, cell->firstButton());
}

void VLMAXOrderInfoViewController::offerCopyPhoto(VLMAOrderOfferCell *cell, int theTag)
{
    const VLMAXOrderInfo child = m_viewModel->orderInfoForCell(cell->section());
    // The bank tag copies the card number and the Alipay tag the Alipay account; any other tag
    // copies the WeChat id. An empty value copies nothing and shows no message.
    const QString raw = theTag == VLMAOrderOfferCell::BankTag     ? child.bankNumber
                        : theTag == VLMAOrderOfferCell::AlipayTag ? child.alipayNumber
                                                                  : child.wxnumber;
    if (raw.isEmpty())
        return;
    Pasteboard::setString(raw);
    ProgressHUD::showInfoWithStatus(QStringLiteral("复制成功"));
}

void VLMAXOrderInfoViewController::callPhoto(VLMAOrderInfoHeadView *view, int section)
{
    Q_UNUSED(view)
    askToCall(m_viewModel->orderInfoForCell(section).code);
}

void VLMAXOrderInfoViewController::offerCallPhtoto(VLMAOrderOfferCell *cell)
{
    askToCall(m_viewModel->orderInfoForCell(cell->section()).userparentcode);
}

void VLMAXOrderInfoViewController::receviceCallPhtoto(VLMAOrderReceviceCell *cell)
{
    askToCall(m_viewModel->orderInfoForCell(cell->section()).userparentcode);
}

void VLMAXOrderInfoViewController::askToCall(const QString &number)
{
    // An empty number opens no alert.
    if (number.isEmpty())
        return;
    // The dial action reads the stored number when tapped, so it uses the number of the latest
    // `askToCall`.
    m_phoneString = number;
    AlertController *alert = AlertController::alert(QStringLiteral("拨打电话"), number);
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    QPointer<VLMAXOrderInfoViewController> self(this);
    alert->addAction(QStringLiteral("拨打"), AlertActionStyle::Default, [self] {
        if (self)
            UrlOpener::openURL(QUrl(QStringLiteral("tel:") + self->m_phoneString));
    });
    alert->show(this);
}

void VLMAXOrderInfoViewController::customBackAction()
{
    // Both the custom back button and this action go through `BackAction`, which receives this
    // screen.
    BackAction::backFromNotification(this);
}
