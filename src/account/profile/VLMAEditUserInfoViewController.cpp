/*
 * Runs the profile edit screen: a grouped table with an avatar row, a read-only real-name row and
 * a nickname row, all read from the stored member whenever a cell is made. The avatar row leads
 * through an action sheet and the photo picker to background scaling, then to an upload on
 * m_upload. The nickname row leads through a text alert to trimming, ProfileChecks and a rename on
 * m_rename. Callbacks hold the screen through QPointer, so replies that arrive after it closed
 * still update the stored member and the overlay but touch no widget.
 */
#include "VLMAEditUserInfoViewController.h"

#include "Action.h"
#include "AlertController.h"
#include "ImageLoader.h"
#include "ImageView.h"
#include "PhotoPicker.h"
#include "ProgressHUD.h"
#include "ImageExtension.h"
#include "NetworkActivity.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "TableView.h"
#include "VLMAEditBaseInfoCell.h"
#include "VLMANormalCell.h"
#include "Avatar.h"
#include "ProfileChecks.h"
#include "ProfileUpdate.h"
#include "VLMUserManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QThreadPool>

#include <algorithm>

VLMAEditUserInfoViewController::VLMAEditUserInfoViewController(QWidget *parent)
    : ViewController(parent)
    // Detached: a change the member sent is stored even when the screen has gone.
    , m_upload(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
    , m_rename(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
    setObjectName(QString::fromLatin1(ScreenName::ProfileEdit));
}

void VLMAEditUserInfoViewController::viewDidLoad()
{
    setTitle(QStringLiteral("编辑个人资料"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(p);
    initViews();
}

void VLMAEditUserInfoViewController::initViews()
{
    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // The table is not in a layout, so resizeEvent keeps it matched to the screen's rect.
    m_tableView->setGeometry(rect());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setSeparatorInset(0);
    m_tableView->registerCell(VLMAEditBaseInfoCell::reuseableIdentifier(), VLMAEditBaseInfoCell::nib());
    m_tableView->registerCell(VLMANormalCell::reuseableIdentifier(), VLMANormalCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

void VLMAEditUserInfoViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The guard covers a resize that arrives before initViews has made the table.
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void VLMAEditUserInfoViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // An unfinished upload or rename may have turned the indicator on; its reply turns it off
    // again, but leaving the screen stops it at once.
    NetworkActivity::setIndicatorVisible(false);
}

int VLMAEditUserInfoViewController::numberOfRows(int section)
{
    // Every section has the same three rows; cellForRow shows the nickname for any row that is
    // neither the avatar nor the real name.
    Q_UNUSED(section)
    return 3;
}

qreal VLMAEditUserInfoViewController::heightForRow(IndexPath indexPath)
{
    return indexPath.row == RowAvatar ? VLMAEditBaseInfoCell::rowHeight() : VLMANormalCell::rowHeight();
}

qreal VLMAEditUserInfoViewController::heightForHeader(int section)
{
    Q_UNUSED(section)
    return 0.01;
}

qreal VLMAEditUserInfoViewController::heightForFooter(int section)
{
    Q_UNUSED(section)
    return 10;
}

TableViewCell *VLMAEditUserInfoViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    // Without a stored member, every text is empty and the avatar falls back to the placeholder.
    const auto user = VLMUserManager::defaultUserManager()->user();
    if (indexPath.row == RowAvatar) {
        auto *cell = static_cast<VLMAEditBaseInfoCell *>(
            tableView->dequeueReusableCell(VLMAEditBaseInfoCell::reuseableIdentifier()));
        // m_shownAvatar, the last uploaded picture, stands in while the new address loads, so a
        // reload does not flash back to the placeholder.
        Avatar::show(cell->headImageView(), user ? user->headImg : QString(), m_shownAvatar);
        return cell;
    }
    auto *cell = static_cast<VLMANormalCell *>(tableView->dequeueReusableCell(VLMANormalCell::reuseableIdentifier()));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (indexPath.row == RowRealName) {
        cell->titleLabel()->setText(QStringLiteral("真实姓名"));
        cell->descLabel()->setText(user ? user->realName : QString());
        // The real name cannot be edited here: the row has no disclosure mark, and didSelectRow
        // ignores it.
        cell->setDescLabRightMargin(15);
        cell->setDisclosureVisible(false);
    } else {
        cell->titleLabel()->setText(QStringLiteral("昵称"));
        cell->descLabel()->setText(user ? user->nickName : QString());
        cell->setDescLabRightMargin(0);
        cell->setDisclosureVisible(true);
    }
    return cell;
}

void VLMAEditUserInfoViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    tableView->deselectRow(indexPath);
    if (indexPath.row == RowAvatar)
        showPickerSheet();
    else if (indexPath.row == RowNickName)
        showNickNameAlert();
}

void VLMAEditUserInfoViewController::showPickerSheet()
{
    AlertController *sheet = AlertController::actionSheet(QString(), QString());
    // Sheet actions can run after the screen has closed; the weak pointer turns them into no-ops.
    QPointer<VLMAEditUserInfoViewController> self(this);
    sheet->addAction(QStringLiteral("相册"), AlertActionStyle::Default, [self] {
        if (self)
            self->pickFromLibrary();
    });
    sheet->addAction(QStringLiteral("相机"), AlertActionStyle::Default, [self] {
        if (self)
            self->pickFromCamera();
    });
    sheet->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    sheet->show(this);
}

void VLMAEditUserInfoViewController::pickFromLibrary()
{
    QPointer<VLMAEditUserInfoViewController> self(this);
    PhotoPicker::pickFromLibrary(this, [self](const QImage &image) {
        if (self)
            self->didFinishPickingImage(image);
    });
}

void VLMAEditUserInfoViewController::pickFromCamera()
{
    if (!PhotoPicker::isSourceTypeAvailable(PhotoPicker::Source::Camera)) {
        AlertController *alert = AlertController::alert(QStringLiteral("提醒"), QStringLiteral("您的设备不支持相机"));
        // Once the member has read it, the picker opens all the same, on the photo album.
        QPointer<VLMAEditUserInfoViewController> self(this);
        alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self] {
            if (self)
                self->pickFromLibrary();
        });
        alert->show(this);
        return;
    }
    QPointer<VLMAEditUserInfoViewController> self(this);
    PhotoPicker::pickFromCamera(this, [self](const QImage &image) {
        if (self)
            self->didFinishPickingImage(image);
    });
}

void VLMAEditUserInfoViewController::didFinishPickingImage(const QImage &image)
{
    if (image.isNull())
        return;
    // Scaling and encoding a large photo takes long: not on the main thread.
    const quint64 generation = ++m_pickGeneration;
    QPointer<VLMAEditUserInfoViewController> self(this);
    QThreadPool::globalInstance()->start([self, image, generation] {
        const QByteArray data =
            ImageExtension::imageByScalingAndCroppingForSize(image, QSizeF(kAvatarSide, kAvatarSide), kAvatarMaxKiB);
        // The result comes back to the main thread through a queued call on the application
        // object; the screen pointer is read only there, never in the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, data, image, generation] {
                // Only the last picked picture counts.
                if (self && generation == self->m_pickGeneration)
                    self->updateHeadImgWithImageData(data, image);
            },
            Qt::QueuedConnection);
    });
}

void VLMAEditUserInfoViewController::updateHeadImgWithImageData(const QByteArray &data, const QImage &image)
{
    // Checked in order: no network first, then empty bytes from scaling and encoding. A pick made
    // while the previous upload still runs is dropped without a notice.
    if (!NetworkActivity::isReachable()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力啊"));
        return;
    }
    if (data.isEmpty()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("图片无法读取，请换一张"));
        return;
    }
    if (m_upload->isBusy())
        return;
    NetworkActivity::setIndicatorVisible(true);
    ProgressHUD::show();
    QPointer<VLMAEditUserInfoViewController> self(this);
    // The action is detached, so this callback can run after the screen has closed. The indicator,
    // cache and overlay are handled first; widgets are touched only if the screen still exists.
    ProfileUpdate::uploadAvatar(m_upload, data, [self, data, image](bool accepted, const QString &text) {
        NetworkActivity::setIndicatorVisible(false);
        if (accepted) {
            // Kept under its new address, so every screen shows it at once
            // without downloading what was just sent.
            ImageLoader::shared()->store(Avatar::url(VLMUserManager::defaultUserManager()->headImg()),
                                         QImage::fromData(data));
            ProgressHUD::showSuccessWithStatus(text);
        } else {
            ProgressHUD::showInfoWithStatus(text);
        }
        if (!self)
            return;
        if (!accepted)
            return;
        // The picked image itself, not the encoded bytes, is kept for later cellForRow calls.
        self->m_shownAvatar = image;
        // If there is no table, or the row's cell is not a VLMAEditBaseInfoCell, the direct update
        // is skipped; m_shownAvatar still shows on the next reload.
        if (auto *cell = self->m_tableView
                             ? qobject_cast<VLMAEditBaseInfoCell *>(self->m_tableView->cellForRow({0, RowAvatar}))
                             : nullptr)
            cell->headImageView()->setImage(image);
    });
}

bool VLMAEditUserInfoViewController::isBusy() const
{
    return m_upload->isBusy() || m_rename->isBusy();
}

void VLMAEditUserInfoViewController::showNickNameAlert()
{
    AlertController *alert = AlertController::alert(QStringLiteral("修改昵称"), QString());
    alert->setObjectName(QStringLiteral("editNickNameAlert"));
    QLineEdit *field = alert->addTextField();
    field->setObjectName(QStringLiteral("editField"));
    field->setClearButtonEnabled(true);
    // The field starts with the current nickname, so confirming it unchanged fails nickNameError
    // with its "different nickname" notice.
    field->setText(VLMUserManager::defaultUserManager()->nickName());
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    QPointer<VLMAEditUserInfoViewController> self(this);
    // If the alert's field is gone by then, an empty text is committed and rejected as an empty
    // nickname.
    QPointer<QLineEdit> guardField(field);
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self, guardField] {
        if (self)
            self->commitNickName(guardField ? guardField->text() : QString());
    });
    alert->show(this);
}

void VLMAEditUserInfoViewController::commitNickName(const QString &text)
{
    // m_nickName takes the trimmed text before any check, so even a rejected entry becomes the
    // value textFieldEditingChanged reverts to.
    m_nickName = ProfileChecks::trimmed(text);
    if (!NetworkActivity::isReachable()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力啊"));
        return;
    }
    const QString error = ProfileChecks::nickNameError(m_nickName, VLMUserManager::defaultUserManager()->nickName());
    if (!error.isEmpty()) {
        ProgressHUD::showInfoWithStatus(error);
        return;
    }
    // If a rename is already in flight, this one is dropped silently, after the checks have
    // passed.
    if (m_rename->isBusy())
        return;
    NetworkActivity::setIndicatorVisible(true);
    ProgressHUD::show();
    QPointer<VLMAEditUserInfoViewController> self(this);
    ProfileUpdate::updateField(m_rename, QStringLiteral("nickName"), m_nickName,
                               [self](bool accepted, const QString &text) {
                                   ProfileUpdate::showOutcome(accepted, text);
                                   if (!self)
                                       return;
                                   // Only the nickname row reloads; its cell reads the stored
                                   // member, which the accepted reply wrote before `done` ran.
                                   if (accepted && self->m_tableView)
                                       self->m_tableView->reloadRows({IndexPath{0, RowNickName}});
                               });
}

bool VLMAEditUserInfoViewController::isZhongWenFirst(QChar unit)
{
    // Tests a single UTF-16 unit against U+4E00 to U+9FA5; characters outside that range,
    // including any that need a surrogate pair, do not count.
    return unit.unicode() >= 0x4E00 && unit.unicode() <= 0x9FA5;
}

bool VLMAEditUserInfoViewController::checkChineseStringValue(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isZhongWenFirst);
}

void VLMAEditUserInfoViewController::textFieldEditingChanged(QLineEdit *field)
{
    if (!field)
        return;
    const QString text = ProfileChecks::trimmed(field->text());
    // Each unit's kind is tested against the whole text's length: 17 or more units containing any
    // ASCII, or 9 or more containing any three-byte unit, revert the field. So 8 Chinese
    // characters pass and 9 revert; "a" plus 8 Chinese is 9 units, so it reverts too. Two-byte and
    // surrogate units set no limit.
    for (QChar unit : text) {
        // The unit's length in UTF-8; a surrogate is half of a four-byte character.
        const bool oneByte = unit.unicode() < 0x80;
        const bool threeBytes = unit.unicode() >= 0x800 && !unit.isSurrogate();
        if ((oneByte && text.size() >= 17) || (threeBytes && text.size() >= 9)) {
            // The revert drops the whole edit, not just the extra characters, and leaves
            // m_nickName unchanged.
            field->setText(m_nickName);
            return;
        }
    }
    m_nickName = text;
}
