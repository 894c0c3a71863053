/*
 * Runs the home tab: a grouped table whose sections show the member count, the announcement list,
 * the web-style entries, a fixed line and the function grid. One reply from
 * "artical/selectTopArticle" fills the count and the announcements. The cells report taps through
 * delegate methods that map tags to registered screens or web pages. Grid functions that need
 * activation send an inactive member through a code-count request, an alert and then the
 * activation post. On load, a notification kept in user defaults is shown as an alert after a
 * delay, but only if it was meant for the member now logged in.
 */
#include "VLMHomeViewController.h"

#include "Action.h"
#include "AlertController.h"
#include "Dispatch.h"
#include "Images.h"
#include "ImageView.h"
#include "LoginEnterFrom.h"
#include "MemberState.h"
#include "MessageType.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "QXBasicViewModel.h"
#include "QXJsonRecord.h"
#include "NetworkActivity.h"
#include "ScreenNames.h"
#include "QXTabBarController.h"
#include "QXVersionHelper.h"
#include "ScreenRegistry.h"
#include "TabBarController.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "TNNewMessageManager.h"
#include "UserDefaults.h"
#include "VLMHomeAllNumberCell.h"
#include "VLMHomeNormalCell.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
const QString kUserInfoKey = QStringLiteral("userInfo");
const QString kUserInfoCodeKey = QStringLiteral("userInfoCode");
// Delay before the stored notification's alert is shown after viewDidLoad.
constexpr int kStoredAlertDelayMs = 1000;

std::function<void(qint64, qint64)> &notificationRouter()
{
    // A single function shared by every instance. It stays empty until setRemoteNotificationRouter
    // is called, and alertView checks that before calling it.
    static std::function<void(qint64, qint64)> router;
    return router;
}

// The alert text of a payload: "aps"/"alert" as text, or the "body" of an
// alert given as a dictionary.
QString alertText(const QVariantMap &payload)
{
    // Example: {"aps":{"alert":{"body":"x"}}} and {"aps":{"alert":"x"}} both give "x". A missing
    // alert gives an empty string.
    const QVariant alert = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert"));
    if (alert.typeId() == QMetaType::QVariantMap)
        return alert.toMap().value(QStringLiteral("body")).toString();
    return alert.canConvert<QString>() ? alert.toString() : QString();
}

qint64 payloadInteger(const QVariantMap &payload, const QString &key)
{
    // A missing or non-numeric value gives 0, while a numeric string such as "12" gives 12.
    bool ok = false;
    const qint64 value = payload.value(key).toLongLong(&ok);
    return ok ? value : 0;
}
} // namespace

VLMHomeViewController::VLMHomeViewController(QWidget *parent)
    : QXBasicViewController(parent)
    , m_checkCodes(new Action(this, ReplyRule::nonZero()))
    // Detached: an activation the service made is kept and told.
    , m_activate(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
    setObjectName(QStringLiteral("VLMHomeViewController"));
}

VLMHomeViewController::~VLMHomeViewController() = default;

void VLMHomeViewController::setRemoteNotificationRouter(std::function<void(qint64, qint64)> router)
{
    // Replaces the router for all instances, not just this screen.
    notificationRouter() = std::move(router);
}

void VLMHomeViewController::viewDidLoad()
{
    // Order: the table is built, registered and given its data source before didLoadSubViews. The
    // version check and the stored notification come last.
    QXBasicViewController::viewDidLoad();
    navigationItem()->setTitle(QStringLiteral("栖蓝世界"));

    m_tableView = new TableView(TableView::Style::Grouped, this);
    m_tableView->setObjectName(QStringLiteral("homeTableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->show();
    m_tableView->registerCell(VLMHXTypeCell::reuseableIdentifier(), VLMHXTypeCell::nib());
    m_tableView->registerCell(VLMHomeWebStyleCell::reuseableIdentifier(), VLMHomeWebStyleCell::nib());
    m_tableView->registerCell(VLMHomeNormalCell::reuseableIdentifier(), VLMHomeNormalCell::nib());
    m_tableView->registerCell(VLMHAdvertisementCell::reuseableIdentifier(), VLMHAdvertisementCell::nib());
    m_tableView->registerCell(VLMHomeAllNumberCell::reuseableIdentifier(), VLMHomeAllNumberCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The grid and the entries are there before the announcements arrive.
    m_tableView->reloadData();

    didLoadSubViews();

    m_versionHelper = QXVersionHelper::checkVersion(this);

    showStoredNotification();
}

void VLMHomeViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // Asks for a fresh count and shows the one known now on the last tab.
    QXTabBarController::applyMessageBadge(this);
}

void VLMHomeViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    // Before viewDidLoad there is no table yet, hence the check.
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

void VLMHomeViewController::startRequest()
{
    // When beginLoad refuses, no request is sent.
    if (!beginLoad())
        return;
    // The view model is made once, on first use, as a child of this screen.
    if (!m_viewModel)
        m_viewModel = new QXBasicViewModel({}, this);
    // The request belongs to the view model, which goes with this screen.
    m_viewModel->fetchReply(
        QStringLiteral("artical/selectTopArticle"),
        [this](const QJsonObject &reply) {
            ProgressHUD::dismiss();
            endLoad(LoadOutcome::loaded());
            showTopArticles(reply);
        },
        [this](const LoadOutcome &outcome) {
            endLoad(outcome);
            // For an ended session, endLoad has already handled the overlay, so nothing else
            // changes here.
            if (outcome.isEnded())
                return;
            if (outcome.kind == LoadOutcome::Refused)
                ProgressHUD::dismiss();
            else
                hideLoadOverlay(); // the table keeps what it showed before
        });
}

void VLMHomeViewController::showTopArticles(const QJsonObject &reply)
{
    // Rows are rebuilt with the new list, so the announcement row's height follows the new count.
    maskRemoveFromSuperview();
    m_count = QXJsonRecord::valueAs<qint64>(reply.value(QStringLiteral("count")));
    m_dataArray = QXJsonRecord::fillList<VLMHome>(reply.value(QStringLiteral("result")).toArray());
    m_tableView->reloadData();
}

int VLMHomeViewController::numberOfRows(int section)
{
    // Every section has exactly one row.
    Q_UNUSED(section)
    return 1;
}

TableViewCell *VLMHomeViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    TableViewCell *cell = nullptr;
    // Each section takes the cell registered for it. The static casts rely on each identifier
    // having been registered with that cell's factory in viewDidLoad. Grid and any unlisted
    // section fall to the default.
    switch (indexPath.section) {
    case AllNumber: {
        auto *number = static_cast<VLMHomeAllNumberCell *>(
            tableView->dequeueReusableCell(VLMHomeAllNumberCell::reuseableIdentifier()));
        // Example: a count of 1200 shows as "1200人".
        number->countLabel()->setText(QStringLiteral("%1人").arg(m_count));
        cell = number;
        break;
    }
    case Advertisement: {
        auto *ads = static_cast<VLMHAdvertisementCell *>(
            tableView->dequeueReusableCell(VLMHAdvertisementCell::reuseableIdentifier()));
        ads->setArray(m_dataArray);
        ads->setDelegate(this);
        cell = ads;
        break;
    }
    case WebStyle: {
        auto *web = static_cast<VLMHomeWebStyleCell *>(
            tableView->dequeueReusableCell(VLMHomeWebStyleCell::reuseableIdentifier()));
        web->setDelegate(this);
        cell = web;
        break;
    }
    case Normal:
        cell = tableView->dequeueReusableCell(VLMHomeNormalCell::reuseableIdentifier());
        // The fixed line ignores the mouse, so taps pass through it.
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    default: {
        auto *grid = static_cast<VLMHXTypeCell *>(tableView->dequeueReusableCell(VLMHXTypeCell::reuseableIdentifier()));
        grid->setDelegate(this);
        cell = grid;
        break;
    }
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    return cell;
}

qreal VLMHomeViewController::heightForRow(IndexPath indexPath)
{
    switch (indexPath.section) {
    // Example: 3 announcements make the row 81 high, and none makes it 0. The grid row is 239 high
    // and every other row is 44.
    case Advertisement: return VLMHAdvertisementCell::heightForCount(m_dataArray.size());
    case Grid: return VLMHXTypeCell::rowHeight();
    default: return 44;
    }
}

qreal VLMHomeViewController::heightForHeader(int section)
{
    // The first section's 135-high header holds the 133-high banner. Every other section is spaced
    // by 10.
    return section == AllNumber ? 135 : 10;
}

qreal VLMHomeViewController::heightForFooter(int section)
{
    return section == Grid ? 40 : 0.1;
}

QWidget *VLMHomeViewController::viewForHeader(int section)
{
    // Only the first section has a header. A new header widget is built on each call.
    if (section != AllNumber)
        return nullptr;
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("homeBannerHeader"));
    auto *banner = new ImageView(header);
    banner->setObjectName(QStringLiteral("homeBanner"));
    banner->setGeometry(0, 0, PhoneWindow::mainScreenBounds().width(), 133);
    banner->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    banner->setImage(Images::named(QStringLiteral("home_xu_banner")));
    return header;
}

void VLMHomeViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    // Rows do nothing on their own; their controls act.
    tableView->deselectRow(indexPath);
}

// Maps a grid tag to the registered screen name and title. Tag 3's title "抢单区" differs from its
// grid caption. An unknown tag gives nulls, and cliclkIcon then does nothing.
VLMHomeViewController::Function VLMHomeViewController::function(qint64 tag)
{
    switch (tag) {
    case 1: return {ScreenName::ProvideForm, "提供帮助"};
    case 2: return {ScreenName::GetForm, "获取帮助"};
    case 3: return {ScreenName::GrabList, "抢单区"};
    case 4: return {ScreenName::Invite, "分享栖蓝"};
    case 5: return {ScreenName::SignIn, "签到"};
    case 6: return {ScreenName::Team, "我的团队"};
    default: return {nullptr, nullptr};
    }
}

bool VLMHomeViewController::needsActivation(qint64 tag)
{
    // Tags 1, 2, 3 and 5 need an active account, while 4 (share) and 6 (team) open for anyone.
    // Tags below 1 also count as needing activation.
    return tag < 4 || tag == 5;
}

QPair<qint64, QString> VLMHomeViewController::webEntry(qint64 tag)
{
    // Maps a web-style tag to an article id and title. Any other tag gives id 0, which gotoWebView
    // ignores.
    switch (tag) {
    case 1: return {12, QStringLiteral("商城")};
    case 2: return {11, QStringLiteral("游戏")};
    case 3: return {10, QStringLiteral("捐助通道")};
    default: return {0, QString()};
    }
}

void VLMHomeViewController::push(ViewController *screen)
{
    // Without a navigation controller the freshly created screen is deleted instead of being left
    // unowned.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void VLMHomeViewController::cliclkIcon(VLMHXTypeCell *cell, qint64 tag)
{
    Q_UNUSED(cell)
    if (VLMUserManager::defaultUserManager()->state() == MemberStateInactive && needsActivation(tag)) {
        checkCodeCount();
        return;
    }
    // An inactive member tapping a gated function gets the code-count check instead of the screen.
    const Function f = function(tag);
    if (!f.className)
        return;
    const QString title = QString::fromUtf8(f.title);
    // The title is passed both as a creation argument and set on the screen afterwards.
    ViewController *screen =
        ScreenRegistry::shared()->create(QString::fromLatin1(f.className), {{ScreenArg::title, title}});
    screen->setTitle(title);
    push(screen);
}

void VLMHomeViewController::openWebPage(qint64 articleId, const QString &title)
{
    ViewController *page = ScreenRegistry::shared()->create(
        ScreenName::WebPage, {{ScreenArg::articleId, articleId}, {ScreenArg::title, title}});
    page->setTitle(title);
    push(page);
}

void VLMHomeViewController::gotoWebView(VLMHomeWebStyleCell *cell, qint64 tag)
{
    Q_UNUSED(cell)
    const auto entry = webEntry(tag);
    if (entry.first)
        openWebPage(entry.first, entry.second);
}

void VLMHomeViewController::webView(QWidget *cell, qint64 tag)
{
    Q_UNUSED(cell)
    if (tag < 1 || tag > m_dataArray.size())
        return;
    openWebPage(m_dataArray.at(tag - 1).articleId, QStringLiteral("公告详情"));
}

void VLMHomeViewController::announceCell(VLMHXAnnounceCell *cell, IndexPath indexPath)
{
    Q_UNUSED(indexPath)
    QLabel *titles[] = {cell->oneTitleLabel(), cell->twoTitleLabel(), cell->threeTitleLabel()};
    QLabel *times[] = {cell->oneTimeLabel(), cell->twoTimeLabel(), cell->threeTimeLabel()};
    // Fills at most three lines. With fewer announcements, the remaining lines keep whatever text
    // they had.
    for (int i = 0; i < 3 && i < m_dataArray.size(); ++i) {
        titles[i]->setText(m_dataArray.at(i).title);
        times[i]->setText(m_dataArray.at(i).day());
    }
    // Taps on the lines then reach webView with tags 1 to 3, the same mapping as the announcement
    // list.
    cell->setDelegate(this);
}

void VLMHomeViewController::checkCodeCount()
{
    // A tap while a check is still running sends no second request.
    if (m_checkCodes->isBusy())
        return;
    const QVariant userId = VLMUserManager::defaultUserManager()->userId();
    // Owned by this screen: the reply never reaches a screen that is gone.
    const auto show = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); };
    m_checkCodes->post(QStringLiteral("Wallet/findUserJcode"), {{QStringLiteral("userId"), userId}},
                       {.refused = show, .failed = show, .accepted = [this](const QJsonObject &reply) {
                            showActivationAlert(QXJsonRecord::valueAs<qint64>(reply.value(QStringLiteral("result"))));
                        }});
}

void VLMHomeViewController::showActivationAlert(qint64 codeCount)
{
    // Kept for activate(), which refuses when the count is below 1.
    m_codeCount = codeCount;
    auto *alert = AlertController::alert(QStringLiteral("您的帐号未激活"),
                                         QStringLiteral("当前激活码数量： %1").arg(m_codeCount));
    // The alert's actions may fire after this screen is gone; the guarded pointer then makes them
    // do nothing.
    QPointer<VLMHomeViewController> self(this);
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel, [self] {
        if (self)
            self->alertView(ActivationAlert, 0);
    });
    alert->addAction(QStringLiteral("激活"), AlertActionStyle::Default, [self] {
        if (self)
            self->alertView(ActivationAlert, 1);
    });
    alert->show(this);
}

void VLMHomeViewController::activate()
{
    // Example: a count of 0 shows the "no code" message and sends nothing.
    if (m_codeCount < 1) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("您还没有激活码"));
        return;
    }
    if (m_activate->isBusy())
        return;
    ProgressHUD::show();
    const QVariant userId = VLMUserManager::defaultUserManager()->userId();
    // Detached: an activation the service made is kept, the screen gone or not.
    const auto show = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); };
    m_activate->post(QStringLiteral("user/judgeCodeByState"), {{QStringLiteral("userId"), userId}},
                     {.done =
                          [userId](const QString &) {
                              ProgressHUD::showInfoWithStatus(QStringLiteral("帐号已激活"));
                              // The grid opens every function from now on, also after a restart.
                              auto user = VLMUserManager::defaultUserManager()->user();
                              // The captured id makes sure only the member who asked is marked
                              // activated. If a different member has logged in meanwhile, nothing
                              // is saved.
                              if (user && user->userId == userId) {
                                  user->state = MemberStateActivated;
                                  VLMUserManager::saveUser(user);
                              }
                          },
                      .refused = show,
                      .failed = show});
}

void VLMHomeViewController::alertView(int tag, int buttonIndex)
{
    // For the activation alert, only button 1 activates. For the stored notification, button 0
    // ignores it and any other button goes to the router with the saved task id and type, if a
    // router is set.
    switch (tag) {
    case ActivationAlert:
        if (buttonIndex == 1)
            activate();
        break;
    case StoredNotificationAlert:
        if (buttonIndex == 0)
            ignoreNewMessage();
        else if (const auto &router = notificationRouter())
            router(m_pushTaskId, m_pushType);
        break;
    default: break;
    }
}

void VLMHomeViewController::showStoredNotification()
{
    UserDefaults *defaults = UserDefaults::standard();
    const QVariant stored = defaults->objectForKey(kUserInfoKey);
    // A missing or null stored value means there is nothing to show.
    if (!stored.isValid() || stored.isNull())
        return;

    // A notification kept while nobody was logged in belongs to the member it
    // was sent to; anyone else logging in on this phone must not act on it.
    const QString meantFor = defaults->stringForKey(kUserInfoCodeKey);
    const QString member = VLMUserManager::defaultUserManager()->code();
    const auto forget = [defaults] {
        defaults->removeObjectForKey(kUserInfoKey);
        defaults->removeObjectForKey(kUserInfoCodeKey);
        defaults->synchronize();
    };
    // An empty recipient is also forgotten, since it cannot match anyone.
    if (meantFor.isEmpty() || meantFor != member) {
        forget();
        return;
    }

    const QVariantMap payload = stored.toMap();
    const QString text = alertText(payload);
    const qint64 type = payloadInteger(payload, QStringLiteral("type"));
    const qint64 taskId = payloadInteger(payload, QStringLiteral("task_id"));

    // A forced logout kept over a login belongs to the session before it:
    // acting on it now would throw the member out right after logging in.
    if (type == MessageTypeForcedLogout) {
        forget();
        return;
    }

    // The entry is removed only after the alert has been shown.
    Dispatch::after(kStoredAlertDelayMs, this, [this, text, type, taskId, forget] {
        showNewMessageAlert(text, type, taskId);
        forget();
    });
}

void VLMHomeViewController::showNewMessageAlert(const QString &text, qint64 type, qint64 taskId)
{
    // Kept because the alert's actions pass only a button index to alertView.
    m_pushType = type;
    m_pushTaskId = taskId;
    auto *alert = AlertController::alert(QStringLiteral("新消息"), text);
    QPointer<VLMHomeViewController> self(this);
    alert->addAction(QStringLiteral("忽略"), AlertActionStyle::Cancel, [self] {
        if (self)
            self->alertView(StoredNotificationAlert, 0);
    });
    alert->addAction(QStringLiteral("阅读"), AlertActionStyle::Default, [self] {
        if (self)
            self->alertView(StoredNotificationAlert, 1);
    });
    alert->show(this);
}

void VLMHomeViewController::ignoreNewMessage()
{
    UserDefaults *defaults = UserDefaults::standard();
    // Example: a stored count of 2 becomes 3 and the last tab's badge reads "3".
    const qint64 count = defaults->integerForKey(TNNewMessageManager::countKey()) + 1;
    defaults->setObject(count, TNNewMessageManager::countKey());
    defaults->synchronize();
    TabBarController *shell = tabBarController();
    // The new count is saved even when there is no tab bar to show it on.
    if (!shell || shell->viewControllers().isEmpty())
        return;
    shell->viewControllers().last()->tabBarItem()->setBadgeValue(count >= 1 ? QString::number(count) : QString());
}
