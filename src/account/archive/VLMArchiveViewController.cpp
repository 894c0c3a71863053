/*
 * Shows the member's file from VLMUserManager's stored user in a grouped table of four sections.
 * The sections are the header cell, level and number, bank data, and payment data, with row titles
 * taken from m_titleArray. Each drawn row re-reads the user and rebinds its detail button. Buttons
 * in the bar and the header push screens built by ScreenRegistry. The Alipay nickname and the
 * bank's reserved phone go through an edit alert to commitEdit. commitEdit sends one field at a
 * time through the detached m_edit action and reloads that section's rows once the field is
 * accepted.
 */
#include "VLMArchiveViewController.h"

#include "Action.h"
#include "AlertController.h"
#include "BarButtonItem.h"
#include "Images.h"
#include "ImageView.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "ProgressHUD.h"
#include "DigitsOnly.h"
#include "NetworkActivity.h"
#include "ScreenNames.h"
#include "QXTabBarController.h"
#include "Theme.h"
#include "ScreenRegistry.h"
#include "TableView.h"
#include "TNNewMessageManager.h"
#include "UserDefaults.h"
#include "VLMABaseInfoCell.h"
#include "VLMAUserInfoCell.h"
#include "Avatar.h"
#include "ProfileChecks.h"
#include "ProfileUpdate.h"
#include "VLMUserManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The article id that the level row's "等级说明" button passes to the WebPage screen.
constexpr qint64 kMemberRulesArticle = 8;
constexpr int kNavButton = 44;
// The dynamic property on the message button that isMsgBtnSelected reads back.
const char kSelectedProperty[] = "selected";

// Section indexes. They match both the rows of m_titleArray and the table's four sections.
enum Section {
    SectionHeader,
    SectionLevel,
    SectionBank,
    SectionPayment
};
} // namespace

VLMArchiveViewController::VLMArchiveViewController(QWidget *parent)
    : QXBasicViewController(parent)
    // Detached: a change the member sent is stored even when the tab has gone.
    , m_edit(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
    // The object name is the registry's screen name for the archive tab.
    setObjectName(QString::fromLatin1(ScreenName::ArchiveTab));
}

void VLMArchiveViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    showNav();

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setSeparatorInset(0);

    // One title list per section; a section's row count is its list's size. The header section
    // holds a single empty title so that it gets exactly one row.
    m_titleArray = {
        {QString()},
        {QStringLiteral("会员等级"), QStringLiteral("我的编号")},
        {QStringLiteral("开户银行"), QStringLiteral("预留手机号"), QStringLiteral("支行"), QStringLiteral("卡号")},
        {QStringLiteral("支付宝昵称"), QStringLiteral("支付宝账号"), QStringLiteral("微信号")},
    };

    // Both cell kinds are registered before the data source is set, so cellForRow's dequeues
    // always find a factory.
    m_tableView->registerCell(VLMAUserInfoCell::reuseableIdentifier(), VLMAUserInfoCell::nib());
    m_tableView->registerCell(VLMABaseInfoCell::reuseableIdentifier(), VLMABaseInfoCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

// Puts the settings and message buttons side by side in a 90-wide container, at x 0 and x 44. The
// container becomes the right bar item.
void VLMArchiveViewController::showNav()
{
    auto *container = new QWidget;
    container->setFixedSize(90, kNavButton);

    m_settingBtn = new QPushButton(QStringLiteral("设置"), container);
    m_settingBtn->setObjectName(QStringLiteral("settingBtn"));
    m_settingBtn->setGeometry(0, 0, kNavButton, kNavButton);
    m_settingBtn->setFlat(true);
    m_settingBtn->setFocusPolicy(Qt::NoFocus);
    m_settingBtn->setFont(Theme::systemFont(14));
    m_settingBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; background: transparent; text-align: right; }"));
    connect(m_settingBtn, &QPushButton::clicked, this, [this] { settingAction(); });

    m_msgBtn = new QPushButton(container);
    m_msgBtn->setObjectName(QStringLiteral("msgBtn"));
    m_msgBtn->setGeometry(kNavButton, 0, kNavButton, kNavButton);
    m_msgBtn->setFlat(true);
    m_msgBtn->setFocusPolicy(Qt::NoFocus);
    m_msgBtn->setIconSize(QSize(22, 22));
    m_msgBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(m_msgBtn, &QPushButton::clicked, this, [this] { msgAction(); });
    // Starts with the plain icon. viewWillAppear then sets the icon from the stored unread count.
    setMsgBtnSelected(false);

    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(container));
}

// Swaps between the "msg_new" and plain icons, and records the state in a property for
// isMsgBtnSelected. It does nothing once the button is gone.
void VLMArchiveViewController::setMsgBtnSelected(bool selected)
{
    if (!m_msgBtn)
        return;
    m_msgBtn->setProperty(kSelectedProperty, selected);
    m_msgBtn->setIcon(
        QIcon(Images::pixmapNamed(selected ? QStringLiteral("msg_new") : QStringLiteral("archive_msg_btn_li"))));
}

bool VLMArchiveViewController::isMsgBtnSelected() const
{
    // False when the button was never built or is gone.
    return m_msgBtn && m_msgBtn->property(kSelectedProperty).toBool();
}

void VLMArchiveViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    // Guarded because resizes can arrive before viewDidLoad has built the table.
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void VLMArchiveViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // Asks for a fresh count and badges the tab with the one known now.
    QXTabBarController::applyMessageBadge(this);
    // Any stored unread count of 1 or more selects the button; 0 or a missing key leaves it plain.
    setMsgBtnSelected(UserDefaults::standard()->integerForKey(TNNewMessageManager::countKey()) >= 1);
    if (m_tableView)
        m_tableView->reloadData();
}

void VLMArchiveViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    // Hides the network indicator that a commitEdit may have turned on.
    NetworkActivity::setIndicatorVisible(false);
}

int VLMArchiveViewController::numberOfRows(int section)
{
    // A section outside m_titleArray gets an empty list and so 0 rows.
    return int(m_titleArray.value(section).size());
}

qreal VLMArchiveViewController::heightForRow(IndexPath indexPath)
{
    // Only the header section uses the taller user-info cell.
    return indexPath.section == SectionHeader ? VLMAUserInfoCell::rowHeight() : VLMABaseInfoCell::rowHeight();
}

qreal VLMArchiveViewController::heightForHeader(int section)
{
    // A near-zero header height, so sections carry no header gap.
    Q_UNUSED(section)
    return 0.01;
}

qreal VLMArchiveViewController::heightForFooter(int section)
{
    // A 10-point gap after each section.
    Q_UNUSED(section)
    return 10;
}

void VLMArchiveViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    // Only the buttons act.
    tableView->deselectRow(indexPath);
}

// The static casts hold because each identifier was registered with the factory of exactly that
// cell class.
TableViewCell *VLMArchiveViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    if (indexPath.section == SectionHeader) {
        auto *cell =
            static_cast<VLMAUserInfoCell *>(tableView->dequeueReusableCell(VLMAUserInfoCell::reuseableIdentifier()));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        configUserInfoCell(cell);
        return cell;
    }
    auto *cell =
        static_cast<VLMABaseInfoCell *>(tableView->dequeueReusableCell(VLMABaseInfoCell::reuseableIdentifier()));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    configBaseInfoCell(cell, indexPath);
    return cell;
}

void VLMArchiveViewController::configUserInfoCell(VLMAUserInfoCell *cell)
{
    const auto user = VLMUserManager::defaultUserManager()->user();
    // With no stored user, the avatar, nickname caption and phone are built from empty strings.
    Avatar::show(cell->headerImageView(), user ? user->headImg : QString());
    cell->nickNmeLab()->setText(ProfileChecks::nickNameCaption(user ? user->nickName : QString()));
    cell->telLab()->setText(QStringLiteral("电话:%1").arg(user ? user->code : QString()));
    // One connection per cell: reuse must not add another.
    QPushButton *edit = cell->editInfoBtn();
    edit->disconnect(this);
    connect(edit, &QPushButton::clicked, this, [this] { editInfoAction(); });
}

// Each branch calls setDetailAction, the default one included, so a reused cell never keeps the
// button of the row it last drew. Buttons get actions wrapped by act, which calls the member
// function only while this controller exists.
void VLMArchiveViewController::configBaseInfoCell(VLMABaseInfoCell *cell, IndexPath indexPath)
{
    cell->titleLab()->setText(m_titleArray.value(indexPath.section).value(indexPath.row));
    const auto user = VLMUserManager::defaultUserManager()->user();

    QPointer<VLMArchiveViewController> self(this);
    // Wraps a member function in a callable holding a guarded pointer. A press after the
    // controller is deleted then does nothing.
    const auto act = [self](void (VLMArchiveViewController::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    QString content;
    switch (indexPath.section) {
    case SectionLevel:
        if (indexPath.row == 0) {
            cell->setDetailAction(VLMABaseInfoCell::layoutDetailTitle(), act(&VLMArchiveViewController::vipLevelInfo));
            content = user ? ProfileChecks::levelName(user->type) : QString();
        } else {
            cell->setDetailAction(QString(), {});
            content = user ? user->ownCode : QString();
        }
        break;
    // Only the reserved-phone row, row 1, can be edited here.
    case SectionBank: {
        if (indexPath.row == 1)
            cell->setDetailAction(QStringLiteral("修改"), act(&VLMArchiveViewController::editBankCode));
        else
            cell->setDetailAction(QString(), {});
        const QString values[] = {user ? user->bankName : QString(), user ? user->bankCode : QString(),
                                  user ? user->bankBranch : QString(),
                                  user ? ProfileChecks::groupedCardNumber(user->bankNumber) : QString()};
        // The row is clamped into the array. For example, row 3 shows the card number grouped by
        // ProfileChecks::groupedCardNumber.
        content = values[qBound(0, indexPath.row, 3)];
        break;
    }
    case SectionPayment: {
        // A nickname to change gets the button, an empty one too; only an
        // absent one has none.
        const bool hasAlipayName = user && !user->alipayName.isNull();
        if (indexPath.row == 0 && hasAlipayName)
            cell->setDetailAction(QStringLiteral("修改"), act(&VLMArchiveViewController::editAlipayName));
        else
            cell->setDetailAction(QString(), {});
        const QString values[] = {user ? user->alipayName : QString(), user ? user->alipayNumber : QString(),
                                  user ? user->wxnumber : QString()};
        // Rows 0 to 2 are the Alipay nickname, the Alipay account and the WeChat id.
        content = values[qBound(0, indexPath.row, 2)];
        break;
    }
    default: cell->setDetailAction(QString(), {}); break;
    }
    cell->contentLab()->setText(content);
}

// Takes ownership of the screen. With no navigation stack to push onto, the screen is deleted
// rather than leaked.
void VLMArchiveViewController::push(ViewController *screen)
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void VLMArchiveViewController::editInfoAction()
{
    push(ScreenRegistry::shared()->create(ScreenName::ProfileEdit,
                                          {{ScreenArg::title, QStringLiteral("编辑个人资料")}}));
}

void VLMArchiveViewController::msgAction()
{
    push(ScreenRegistry::shared()->create(ScreenName::MessageList, {{ScreenArg::title, QStringLiteral("消息")}}));
}

void VLMArchiveViewController::settingAction()
{
    push(ScreenRegistry::shared()->create(ScreenName::Settings, {{ScreenArg::title, QStringLiteral("设置")}}));
}

void VLMArchiveViewController::vipLevelInfo()
{
    push(ScreenRegistry::shared()->create(ScreenName::WebPage, {{ScreenArg::articleId, kMemberRulesArticle},
                                                              {ScreenArg::title, QStringLiteral("会员规则")}}));
}

void VLMArchiveViewController::editAlipayName()
{
    // The alert starts with the nickname as the user manager holds it now.
    showEditAlert(EditAlipayName, QStringLiteral("修改支付宝昵称"), VLMUserManager::defaultUserManager()->alipayName());
}

void VLMArchiveViewController::editBankCode()
{
    showEditAlert(EditBankCode, QStringLiteral("修改银行预留手机号"), VLMUserManager::defaultUserManager()->bankCode());
}

// Builds the edit alert for one field. The bank code field accepts digits only and is cut back
// through ProfileChecks::limitedBankCode whenever its text changes. "确定" passes the field's text
// to commitEdit, but only while the controller still exists. If the field is gone by then, an
// empty string is passed.
void VLMArchiveViewController::showEditAlert(EditTag tag, const QString &title, const QString &value)
{
    AlertController *alert = AlertController::alert(title, QString());
    alert->setObjectName(tag == EditAlipayName ? QStringLiteral("editAlipayNameAlert")
                                               : QStringLiteral("editBankCodeAlert"));
    QLineEdit *field = alert->addTextField();
    field->setObjectName(QStringLiteral("editField"));
    field->setClearButtonEnabled(true);
    field->setText(value);
    if (tag == EditBankCode) {
        field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        DigitsOnly::apply(field);
        // Typed or pasted, the field never holds more than 11 units.
        connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
            const QString limited = ProfileChecks::limitedBankCode(text);
            // Comparing first keeps setText from being called when nothing changed; only a changed
            // text is written back.
            if (limited != text)
                field->setText(limited);
        });
    }
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    QPointer<VLMArchiveViewController> self(this);
    QPointer<QLineEdit> guardField(field);
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self, tag, guardField] {
        if (self)
            self->commitEdit(tag, guardField ? guardField->text() : QString());
    });
    alert->show(this);
}

// Checks run in order: trim, reachability, then validation against the value stored now. The
// validation error text comes from ProfileChecks. An edit still in flight makes this call return
// silently.
void VLMArchiveViewController::commitEdit(EditTag tag, const QString &text)
{
    const QString entry = ProfileChecks::trimmed(text);
    if (!NetworkActivity::isReachable()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力啊"));
        return;
    }
    VLMUserManager *manager = VLMUserManager::defaultUserManager();
    // The stored value is passed along so the check can compare the entry against the current
    // value.
    const QString error = tag == EditAlipayName ? ProfileChecks::alipayNameError(entry, manager->alipayName())
                                                : ProfileChecks::bankCodeError(entry, manager->bankCode());
    if (!error.isEmpty()) {
        ProgressHUD::showInfoWithStatus(error);
        return;
    }
    // An edit is on its way: a second one waits for its answer.
    if (m_edit->isBusy())
        return;
    NetworkActivity::setIndicatorVisible(true);
    ProgressHUD::show();
    const QString field = tag == EditAlipayName ? QStringLiteral("alipayName") : QStringLiteral("bankCode");
    const int section = tag == EditAlipayName ? SectionPayment : SectionBank;
    QPointer<VLMArchiveViewController> self(this);
    // The outcome HUD shows even when the controller is gone. Only the row reload needs the
    // controller.
    ProfileUpdate::updateField(m_edit, field, entry, [self, section](bool accepted, const QString &text) {
        ProfileUpdate::showOutcome(accepted, text);
        if (!self)
            return;
        if (accepted && self->m_tableView) {
            QList<IndexPath> rows;
            // Reloads every row of the edited section; for the bank section that is rows 0 to 3.
            for (int row = 0; row < self->numberOfRows(section); ++row)
                rows << IndexPath{section, row};
            self->m_tableView->reloadRows(rows);
        }
    });
}
