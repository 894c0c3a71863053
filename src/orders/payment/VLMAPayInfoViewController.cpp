/*
 * Runs the payment page for one child order: a two-section table in which section 0 shows five
 * rows of view-model text and section 1 shows the proof cell, with a footer note and button.
 * startRequest loads through the view model, and fetchDidSucceed resets the Countdown and starts
 * it only while the payment's window is open; each tick writes row 2 of section 0. A picked photo
 * is scaled off the main thread into m_imageData, and then submitRequest uploads it or
 * surePayRequest confirms receipt; both end in popAfterSuccess. The timer stops on disappear and
 * resumes on appear, and a remote notification naming the same child order reloads the page.
 */
#include "VLMAPayInfoViewController.h"

#include "TNRemoteNotificatiionManager.h"
#include "AlertController.h"
#include "Clock.h"
#include "Dispatch.h"
#include "Images.h"
#include "ImageView.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PhotoPicker.h"
#include "ProgressHUD.h"
#include "BackAction.h"
#include "BarButtonItemExtension.h"
#include "Countdown.h"
#include "ImageExtension.h"
#include "NetworkActivity.h"
#include "QXPhotoBrowser.h"
#include "Theme.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "VLMAPayInfoViewModel.h"
#include "VLMAXPayNormalCell.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QUrl>

namespace {
const QString kReloadNotification = QStringLiteral("kDidReceiveAmountRemoteNotification");
// The proof is prepared at this size limit, in KiB.
constexpr uint kProofMaxKiB = 600;
} // namespace

VLMAPayInfoViewController::VLMAPayInfoViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QStringLiteral("VLMAPayInfoViewController"));
}

VLMAPayInfoViewController::~VLMAPayInfoViewController() = default;

QString VLMAPayInfoViewController::titleForSide(PaySide side)
{
    return side == PaySidePayee ? QStringLiteral("获取-打款详情") : QStringLiteral("提供-打款详情");
}

QString VLMAPayInfoViewController::footerNote()
{
    return QStringLiteral("请先上传相关凭证便于系统核查，如上传假凭证，一经核实将予以封号处理");
}

void VLMAPayInfoViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(BarButtonItemExtension::leftItemWithTarget(
        this, [this] { customBackAction(); }, QStringLiteral("nav_back"), QStringLiteral("nav_back")));
    // The id and side are read here, so setOrderChildId and setType must be called before the view
    // loads.
    m_viewModel = new VLMAPayInfoViewModel(m_orderChildId, m_type, this);
    m_timer = new Countdown(this);
    m_timer->setTickHandler([this] { refreshLessTime(); });

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // The table fills the view; resizeEvent keeps it that way.
    m_tableView->setGeometry(rect());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->registerCell(VLMAXPayNormalCell::reuseableIdentifier(), VLMAXPayNormalCell::nib());
    m_tableView->registerCell(VLMAXPayInfoCell::reuseableIdentifier(), VLMAXPayInfoCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    didLoadSubViews();
}

void VLMAPayInfoViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void VLMAPayInfoViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // Removing the observer first stops repeated appearances from stacking handlers that would
    // reload several times per notification.
    NotificationCenter::defaultCenter()->removeObserver(this);
    // Only the payment the notification names loads again: a covered page of
    // another one keeps its countdown stopped.
    NotificationCenter::defaultCenter()->addObserver(this, kReloadNotification, [this](const Notification &n) {
        if (TNRemoteNotificatiionManager::reloadIsFor(n.userInfo, orderChildId()))
            startRequest();
    });
    // Back from a covering screen: the countdown goes on from its deadline.
    if (m_timer && !m_timer->entries().isEmpty() && !m_timer->isRunning())
        m_timer->resume();
}

void VLMAPayInfoViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    // The network indicator, HUD and ticks are cleared so none of them carry over to the next
    // screen.
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
    stopTimer();
}

void VLMAPayInfoViewController::startRequest()
{
    if (!beginLoad())
        return;
    // The view model owns the request: no callback outlives this screen.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &text) { endLoad(LoadOutcome::failed(text)); });
}

void VLMAPayInfoViewController::fetchDidSucceed()
{
    endLoad(LoadOutcome::loaded());
    // Old entries and flags are dropped before the new state decides, so a payment whose window
    // has closed shows the view model's fixed text instead of an old countdown.
    m_timer->clear();
    m_countdownWritten = false;
    m_countdownValid = false;
    if (m_viewModel->isOpenTimer())
        countDownTime();
    // With m_countdownWritten just cleared, row 2 stays blank after this reload until the first
    // tick writes it.
    m_tableView->reloadData();
}

void VLMAPayInfoViewController::countDownTime()
{
    // A window whose start time is missing or unreadable shows nothing rather
    // than a made-up countdown. Started here with its one entry: the whole
    // seconds the window has left, not a deadline measured again against a
    // clock that is part-way through a second.
    const std::optional<qint64> remaining = m_viewModel->countDownTime(Clock::nowSecs());
    // payNormalCell writes the countdown into a reused cell only when this is true.
    m_countdownValid = remaining.has_value();
    if (m_countdownValid)
        m_timer->startWithRemaining({double(*remaining)});
}

void VLMAPayInfoViewController::stopTimer()
{
    if (m_timer)
        m_timer->stop();
}

void VLMAPayInfoViewController::refreshLessTime()
{
    // The flag is set even when the row is off screen, so payNormalCell fills the row in once it
    // scrolls back.
    m_countdownWritten = true;
    auto *cell = qobject_cast<VLMAXPayNormalCell *>(m_tableView->cellForRow({0, 2}));
    if (!cell)
        return;
    // The cast drops the fraction: 3725.6 s left becomes 3725, shown as "1时02分05秒"; 0 or less
    // shows expiredText().
    const qint64 left = qint64(m_timer->remaining(0));
    cell->contentLabel()->setText(left > 0 ? VLMAPayInfoViewModel::lessSecondToDay(quint64(left)) : expiredText());
}

qreal VLMAPayInfoViewController::heightForRow(IndexPath indexPath)
{
    return indexPath.section == 0 ? VLMAXPayNormalCell::rowHeight() : VLMAXPayInfoCell::rowHeight();
}

qreal VLMAPayInfoViewController::heightForHeader(int section)
{
    // Section 0 gets a near-zero header; section 1 gets a 32-high caption.
    return section == 0 ? 0.1 : 32;
}

qreal VLMAPayInfoViewController::heightForFooter(int section)
{
    // The 100 high footer holds the note (y 5 to 45) and the button (y 50 to 94).
    return section == 0 ? 0.1 : 100;
}

QWidget *VLMAPayInfoViewController::viewForHeader(int section)
{
    if (section != 1)
        return nullptr;
    auto *header = new QLabel(QStringLiteral("订单凭证"));
    header->setObjectName(QStringLiteral("proofHeader"));
    header->setContentsMargins(15, 0, 0, 0);
    Theme::setTextColour(header, Theme::hintText());
    return header;
}

QWidget *VLMAPayInfoViewController::viewForFooter(int section)
{
    if (section != 1)
        return nullptr;
    const int width = PhoneWindow::mainScreenBounds().width();
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("proofFooter"));
    QLabel *note = Theme::label(footer, QStringLiteral("footerNote"), 12, Theme::theme());
    note->setText(footerNote());
    note->setGeometry(10, 5, width - 20, 40);
    note->setWordWrap(true);

    // With no title (the window is not open) there is no button, and m_sumbitBtn keeps whatever
    // the last footer set.
    const QString title = m_viewModel ? m_viewModel->submitTitle() : QString();
    if (!title.isEmpty()) {
        auto *button = new QPushButton(title, footer);
        button->setObjectName(QStringLiteral("sumbitBtn"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(0, 50, width, 44);
        button->setFont(Theme::systemFont(16));
        button->setStyleSheet(
            Theme::styleSheet(QStringLiteral("QPushButton { background: @theme; color: white; border: none; }")));
        // submit treats tag 1 as the proof upload and every other value as the receipt
        // confirmation.
        const int tag = int(m_type) + 1;
        connect(button, &QPushButton::clicked, this, [this, tag] { submit(tag); });
        m_sumbitBtn = button;
    }
    return footer;
}

TableViewCell *VLMAPayInfoViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    if (indexPath.section == 0) {
        // The static_cast relies on each identifier being registered in viewDidLoad with its
        // matching cell type.
        auto *cell = static_cast<VLMAXPayNormalCell *>(
            tableView->dequeueReusableCell(VLMAXPayNormalCell::reuseableIdentifier()));
        payNormalCell(cell, indexPath);
        return cell;
    }
    auto *cell =
        static_cast<VLMAXPayInfoCell *>(tableView->dequeueReusableCell(VLMAXPayInfoCell::reuseableIdentifier()));
    payInfoCell(cell);
    return cell;
}

void VLMAPayInfoViewController::payNormalCell(VLMAXPayNormalCell *cell, IndexPath indexPath)
{
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // value() gives an empty title for a row past the list.
    cell->titleLabel()->setText(VLMAPayInfoViewModel::rowTitles().value(indexPath.row));
    cell->contentLabel()->setText(m_viewModel->rowContent(indexPath.row));
    // A row coming back into view after a tick shows the countdown at once.
    if (indexPath.row == 2 && m_viewModel->isOpenTimer() && m_countdownWritten && m_countdownValid) {
        const qint64 left = qint64(m_timer->remaining(0));
        cell->contentLabel()->setText(left > 0 ? VLMAPayInfoViewModel::lessSecondToDay(quint64(left)) : expiredText());
    }
}

void VLMAPayInfoViewController::payInfoCell(VLMAXPayInfoCell *cell)
{
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    const VLMAXPayInfo &info = m_viewModel->payInfo();
    const QImage placeholder = Images::named(QStringLiteral("account_notPay"));
    cell->photoImage()->setImageWithURL(QUrl(m_viewModel->avatarURLString()), placeholder);
    cell->nickName()->setText(QStringLiteral("%1(%2)").arg(info.nickName, info.ownCode));
    cell->phoneLabel()->setText(info.tcode);
    // The server's proof is shown in every case except the payer in state 0. In that case a picked
    // photo is written again each time the cell is set up, so it survives cell reuse.
    if (m_viewModel->showsProofFromService())
        cell->sendImageView()->setImageWithURL(QUrl(m_viewModel->proofURLString()), placeholder);
    else if (!m_pickedImage.isNull())
        cell->sendImageView()->setImage(m_pickedImage);
}

void VLMAPayInfoViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    tableView->deselectRow(indexPath);
}

VLMAXPayInfoCell *VLMAPayInfoViewController::proofCell() const
{
    // This is null when the table is not built or the proof row is off screen.
    return m_tableView ? qobject_cast<VLMAXPayInfoCell *>(m_tableView->cellForRow({1, 0})) : nullptr;
}

void VLMAPayInfoViewController::submit(int tag)
{
    if (tag == 1)
        submitRequest();
    else
        surePayRequest();
}

void VLMAPayInfoViewController::submitRequest()
{
    // While the action is busy (a request in flight, or held after success), taps do nothing.
    if (m_viewModel->payAction()->isBusy())
        return;
    if (m_preparing) {
        // The photo is still being prepared: the upload follows as soon as it is.
        if (!m_submitWhenReady)
            ProgressHUD::show();
        m_submitWhenReady = true;
        return;
    }
    // Nothing has been picked, or the only preparation so far is still running.
    if (m_imageData.isEmpty()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("请上传凭证图片"));
        return;
    }
    ProgressHUD::show();
    // The guarded pointer lets a reply that arrives after the page is gone still show its message
    // without touching the page.
    QPointer<VLMAPayInfoViewController> self(this);
    m_viewModel->submitRequest(
        m_imageData,
        [self](const QString &) {
            ProgressHUD::showInfoWithStatus(QStringLiteral("上传成功"));
            if (!self)
                return;
            self->popAfterSuccess();
        },
        [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); });
}

void VLMAPayInfoViewController::surePayRequest()
{
    if (m_viewModel->payAction()->isBusy())
        return;
    ProgressHUD::show();
    QPointer<VLMAPayInfoViewController> self(this);
    m_viewModel->surePayRequest(
        [self](const QString &) {
            ProgressHUD::showInfoWithStatus(QStringLiteral(" 成功"));
            if (!self)
                return;
            // The button is hidden so that nothing can be confirmed again during the wait before
            // leaving.
            if (self->m_sumbitBtn)
                self->m_sumbitBtn->hide();
            self->popAfterSuccess();
        },
        [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); });
}

void VLMAPayInfoViewController::popAfterSuccess()
{
    // Busy until the page has moved on: what succeeded is sent once.
    m_viewModel->payAction()->hold();
    stopTimer();
    QPointer<VLMAPayInfoViewController> self(this);
    // One second later, the page either leaves or loads again. The guard covers a page that was
    // destroyed during the wait.
    Dispatch::after(1000, this, [self] {
        if (!self)
            return;
        // A page that is its stack's root (opened from a notification) stays.
        if (NavigationController *nav = self->navigationController();
            nav && nav->viewControllers().size() > 1 && nav->viewControllers().last() == self)
            nav->popViewController(true);
        else
            self->startRequest(); // it shows the payment's new state instead
        // Released only after popping or reloading, so a reloaded page can submit again.
        self->m_viewModel->payAction()->release();
    });
}

void VLMAPayInfoViewController::sendPhotoForCell(VLMAXPayInfoCell *cell)
{
    // The view model decides by side and state: the payer in state 0 picks a photo, the payee in
    // state 0 gets nothing, and any other state opens the uploaded proof full screen.
    switch (m_viewModel->photoTap()) {
    case VLMAPayInfoViewModel::PhotoTap::PickPhoto: showPickerSheet(); break;
    case VLMAPayInfoViewModel::PhotoTap::Nothing: break;
    case VLMAPayInfoViewModel::PhotoTap::Browse:
        QXPhotoBrowser::showFromImageView(cell->sendImageView(), QStringList{m_viewModel->proofURLString()}, 0);
        break;
    }
}

void VLMAPayInfoViewController::showPickerSheet()
{
    AlertController *sheet = AlertController::actionSheet(QString(), QString());
    QPointer<VLMAPayInfoViewController> self(this);
    sheet->addAction(QStringLiteral("相册"), AlertActionStyle::Default, [self] {
        if (self)
            self->pickFromLibrary();
    });
    sheet->addAction(QStringLiteral("相机"), AlertActionStyle::Default, [self] {
        if (!self)
            return;
        if (!PhotoPicker::isSourceTypeAvailable(PhotoPicker::Source::Camera)) {
            AlertController *alert =
                AlertController::alert(QStringLiteral("提醒"), QStringLiteral("您的设备不支持相机"));
            // Once the member has read it, the picker opens all the same, on the photo library.
            alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self] {
                if (self)
                    self->pickFromLibrary();
            });
            alert->show(self);
            return;
        }
        QPointer<VLMAPayInfoViewController> page = self;
        PhotoPicker::pickFromCamera(self, [page](const QImage &image) {
            if (page)
                page->didFinishPickingImage(image);
        });
    });
    // Cancel has no handler; the sheet only closes.
    sheet->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    sheet->show(this);
}

void VLMAPayInfoViewController::pickFromLibrary()
{
    QPointer<VLMAPayInfoViewController> self(this);
    PhotoPicker::pickFromLibrary(this, [self](const QImage &image) {
        if (self)
            self->didFinishPickingImage(image);
    });
}

void VLMAPayInfoViewController::didFinishPickingImage(const QImage &image)
{
    // A null or zero-width image is ignored; the width check also protects the division below.
    if (image.isNull() || image.width() <= 0)
        return;
    m_pickedImage = image;
    if (VLMAXPayInfoCell *cell = proofCell())
        cell->sendImageView()->setImage(image);
    // The proof's width is the phone screen's, whatever the desktop's.
    const qreal width = PhoneWindow::mainScreenBounds().width();
    // The aspect ratio is kept: on a 375-wide screen, a 3000×4000 photo targets 375×500.
    const QSizeF target(width, width * image.height() / image.width());
    // Each pick bumps the generation, so a slower result from an earlier photo is dropped when it
    // arrives.
    const quint64 generation = ++m_pickGeneration;
    m_preparing = true;
    QPointer<VLMAPayInfoViewController> self(this);
    // The lambda holds its own copy of the image. The scaled bytes are posted back queued to the
    // application object, so m_imageData and the flags are only written on the main thread.
    QThreadPool::globalInstance()->start([self, image, target, generation] {
        const QByteArray data = ImageExtension::imageByScalingAndCroppingForSize(image, target, kProofMaxKiB);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, data, generation] {
                // Only the last picked photo counts.
                if (!self || generation != self->m_pickGeneration)
                    return;
                self->m_imageData = data;
                // Only the latest pick's result clears m_preparing; a stale result leaves it set.
                self->m_preparing = false;
                // A tap that arrived during preparation is carried out now, this time with data
                // present.
                if (self->m_submitWhenReady) {
                    self->m_submitWhenReady = false;
                    ProgressHUD::dismiss();
                    self->submitRequest();
                }
            },
            Qt::QueuedConnection);
    });
}

void VLMAPayInfoViewController::callTellForCell(VLMAXPayInfoCell *cell)
{
    Q_UNUSED(cell)
    const QString phone = m_viewModel->payInfo().tcode;
    AlertController *alert = AlertController::alert(QStringLiteral("拨打电话"), phone);
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    alert->addAction(QStringLiteral("拨打"), AlertActionStyle::Default,
                     [phone] { UrlOpener::openURL(QUrl(QStringLiteral("tel:%1").arg(phone))); });
    alert->show(this);
}

void VLMAPayInfoViewController::customBackAction()
{
    stopTimer();
    // Clearing the entries keeps viewWillAppear from resuming this countdown if the page is shown
    // again.
    m_timer->clear();
    BackAction::backFromNotification(this);
}
