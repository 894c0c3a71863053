/*
 * Five settings rows in a grouped table, with the logout button in the single footer. The cache
 * row's right-hand text comes from CacheFolders: each appearance starts a measure, a confirmed
 * "清除缓存" runs clearAll, and the m_measuring and m_clearing flags make the clear's result win over
 * a measure that returns later. Rows are indexed by the Row enum, which must keep the order of
 * m_titleArray. Logout forgets the stored user and session keys, updates the push alias and
 * presents the login screen.
 */
#include "VLMPSettingViewController.h"

#include "AlertController.h"
#include "LoginEnterFrom.h"
#include "NavigationController.h"
#include "PasswordFormType.h"
#include "QXConfig.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "ScreenRegistry.h"
#include "TabBarController.h"
#include "TableView.h"
#include "TNNewMessageManager.h"
#include "VLMAppDelegate.h"
#include "UserDefaults.h"
#include "VLMBaseInfoCell.h"
#include "CacheFolders.h"
#include "VLMUserManager.h"

#include <QLabel>
#include <QPushButton>

namespace {
// The footer holds the 44-point logout button 35 points down, leaving 21 points below it.
constexpr qreal kFooterHeight = 100;
constexpr int kLogoutTop = 35;
constexpr int kLogoutHeight = 44;
// The articles the rows open.
constexpr qint64 kServiceArticle = 4;
constexpr qint64 kAboutArticle = 3;
} // namespace

VLMPSettingViewController::VLMPSettingViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QString::fromLatin1(ScreenName::Settings));
}

void VLMPSettingViewController::viewDidLoad()
{
    setTitle(QStringLiteral("设置"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The order here must match the Row enum: cellForRow and didSelectRow both go by row index.
    m_titleArray = {QStringLiteral("修改密码"), QStringLiteral("清除缓存"), QStringLiteral("联系客服"),
                    QStringLiteral("关于我们"), QStringLiteral("当前版本")};

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->registerCell(QStringLiteral("baseInfoCellIdentifier"), VLMBaseInfoCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

void VLMPSettingViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void VLMPSettingViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false);
    // Each appearance re-measures, so the size shown is never older than the last visit.
    measureCache();
}

void VLMPSettingViewController::measureCache()
{
    // A clear on its way measures nothing now: the row shows its result.
    if (m_measuring || m_clearing)
        return;
    // At most one measure is pending at a time; a call while one is out returns at once.
    m_measuring = true;
    QPointer<VLMPSettingViewController> self(this);
    // CacheFolders drops the callback if this controller is gone, and self guards the same case
    // again inside the callback.
    CacheFolders::measure(this, [self](qint64 bytes) {
        if (!self)
            return;
        // The flag drops before the check so the next appearance can measure again, whether or not
        // this result was shown.
        self->m_measuring = false;
        // A clear asked meanwhile has the last word.
        if (!self->m_clearing)
            self->setCacheText(CacheFolders::sizeText(CacheFolders::sizeInMiB(bytes)));
    });
}

void VLMPSettingViewController::setCacheText(const QString &text)
{
    m_cacheText = text;
    // When no VLMBaseInfoCell comes back for the cache row, the text is only stored; cellForRow
    // shows m_cacheText whenever that row is made.
    if (auto *cell = m_tableView ? qobject_cast<VLMBaseInfoCell *>(m_tableView->cellForRow({0, RowCache})) : nullptr)
        cell->descLabel()->setText(text);
}

int VLMPSettingViewController::numberOfRows(int section)
{
    // Every section asked gets all five rows.
    Q_UNUSED(section)
    return int(m_titleArray.size());
}

qreal VLMPSettingViewController::heightForRow(IndexPath indexPath)
{
    Q_UNUSED(indexPath)
    return VLMBaseInfoCell::rowHeight();
}

qreal VLMPSettingViewController::heightForHeader(int section)
{
    Q_UNUSED(section)
    return 0.1;
}

qreal VLMPSettingViewController::heightForFooter(int section)
{
    Q_UNUSED(section)
    return kFooterHeight;
}

QWidget *VLMPSettingViewController::viewForFooter(int section)
{
    Q_UNUSED(section)
    auto *footer = new QWidget;
    auto *logout = new QPushButton(QStringLiteral("安全退出"), footer);
    logout->setObjectName(QStringLiteral("logoutButton"));
    logout->setFlat(true);
    logout->setFocusPolicy(Qt::NoFocus);
    logout->setFont(Theme::systemFont(16));
    logout->setStyleSheet(
        Theme::styleSheet(QStringLiteral("QPushButton { background: @theme; color: white; border: none; }")));
    // The width is taken once, from the table as it is at this moment; the button does not follow
    // later resizes.
    logout->setGeometry(0, kLogoutTop, m_tableView ? m_tableView->width() : width(), kLogoutHeight);
    QPointer<VLMPSettingViewController> self(this);
    // The footer is the connection's context, so the connection ends with it, and self covers the
    // controller going first.
    connect(logout, &QPushButton::clicked, footer, [self] {
        if (self)
            self->comeBack();
    });
    return footer;
}

TableViewCell *VLMPSettingViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    auto *cell =
        static_cast<VLMBaseInfoCell *>(tableView->dequeueReusableCell(QStringLiteral("baseInfoCellIdentifier")));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // value() gives an empty caption for a row outside the titles.
    cell->titleLabel()->setText(m_titleArray.value(indexPath.row));
    QString desc;
    // Only the cache and version rows have a right-hand text; every other row sets an empty one,
    // so a reused cell never keeps an old value.
    if (indexPath.row == RowCache)
        desc = m_cacheText;
    else if (indexPath.row == RowVersion)
        desc = QStringLiteral("V%1").arg(QXConfig::appVersion());
    cell->descLabel()->setText(desc);
    return cell;
}

void VLMPSettingViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    tableView->deselectRow(indexPath);
    NavigationController *nav = navigationController();
    switch (indexPath.row) {
    case RowPassword:
        // Without a navigation controller the tap does nothing.
        if (nav)
            nav->pushViewController(
                ScreenRegistry::shared()->create(ScreenName::PasswordForm,
                                                 {{ScreenArg::type, qint64(PasswordFormTypeChangeLogin)},
                                                  {ScreenArg::title, QStringLiteral("修改密码")}}),
                true);
        break;
    case RowCache: {
        AlertController *alert =
            AlertController::alert(QStringLiteral("温馨提示"), QStringLiteral("你确定要清除缓存吗?"));
        alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
        QPointer<VLMPSettingViewController> self(this);
        // The question can be confirmed while a clear is already running; clearCacheConfirmed
        // ignores that case itself.
        alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self] {
            if (self)
                self->clearCacheConfirmed();
        });
        alert->show(this);
        break;
    }
    // Both rows open the web page screen for a fixed article id, titled as given.
    case RowService: pushArticle(kServiceArticle, QStringLiteral("客服")); break;
    case RowAbout: pushArticle(kAboutArticle, QStringLiteral("关于我们")); break;
    default: break;
    }
}

void VLMPSettingViewController::pushArticle(qint64 articleId, const QString &title)
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(ScreenName::WebPage,
                                             {{ScreenArg::articleId, articleId}, {ScreenArg::title, title}}),
            true);
}

void VLMPSettingViewController::clearCacheConfirmed()
{
    // A second confirmation while a clear runs is dropped, so clearAll is never queued twice from
    // here.
    if (m_clearing)
        return;
    // Set before clearAll starts: measureCache will not start meanwhile, and a measure already out
    // will not write over the row.
    m_clearing = true;
    QPointer<VLMPSettingViewController> self(this);
    // The row shows at once what is left, in the format it always has.
    CacheFolders::clearAll(this, [self](qint64 bytes) {
        if (!self)
            return;
        self->m_clearing = false;
        // The size left after clearing becomes the row's text, in the same format as a measure.
        self->setCacheText(CacheFolders::sizeText(CacheFolders::sizeInMiB(bytes)));
    });
}

void VLMPSettingViewController::comeBack()
{
    AlertController *alert =
        AlertController::alert(QStringLiteral("温馨提示"), QStringLiteral("你确定要退出当前账号吗?"));
    // "取消" only closes the question; logout happens only through "确定".
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    QPointer<VLMPSettingViewController> self(this);
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self] {
        if (self)
            self->logoutConfirmed();
    });
    alert->show(this);
}

void VLMPSettingViewController::logoutConfirmed()
{
    // A logout already on its way, whose login screen has not finished presenting, makes a repeat
    // do nothing.
    if (m_loggingOut)
        return;
    // The stored user is replaced by none before the defaults are touched.
    VLMUserManager::saveUser(std::nullopt);
    // Nothing of this member may reach the next one: a notification kept for
    // later and the unread count go with the session; "code" stays for the
    // login screen's prefill.
    UserDefaults *defaults = UserDefaults::standard();
    defaults->removeObjectForKey(QStringLiteral("userInfo"));
    defaults->removeObjectForKey(TNNewMessageManager::countKey());
    // The removals are written out at once rather than left for later.
    defaults->synchronize();
    // The push channel no longer carries the member's notifications.
    if (VLMAppDelegate *app = VLMAppDelegate::appDelegate())
        app->updatePushAlias();

    // The presenter is the tab bar's fourth controller, when the tab bar has one; value(3) gives
    // null with fewer, and then the navigation controller or this controller presents instead.
    ViewController *presenter = nullptr;
    if (TabBarController *shell = tabBarController())
        presenter = shell->viewControllers().value(3);
    if (!presenter)
        presenter = navigationController();
    if (!presenter)
        presenter = this;
    ScreenRegistry *screens = ScreenRegistry::shared();
    ViewController *login =
        screens->create(ScreenName::Login, {{ScreenArg::enterFrom, quint64(LoginEnterFromSettings)}});
    // The flag is set just before presenting, and only the presentation's completion clears it
    // again.
    m_loggingOut = true;
    QPointer<VLMPSettingViewController> self(this);
    presenter->presentViewController(screens->createNavigation(login), true, [self] {
        if (self)
            self->m_loggingOut = false;
    });
}
