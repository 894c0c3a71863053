/*
 * Hosts the account tab: a three-tab selector above three order lists, with a count request that
 * fills the selector's numbers and a message button on the navigation bar. listForTag creates each
 * list on first use. adopt embeds it, hides it, hands it the selector and places it below.
 * Switching tabs swaps the shown list through replaceController, with appearance calls while the
 * screen is shown. viewDidLoad must run before a count reply arrives, since applyCountReply writes
 * to m_selectView without checking it.
 */
#include "VLMAccountViewController.h"

#include "NavigationController.h"
#include "NavigationItem.h"
#include "ProgressHUD.h"
#include "BarButtonItemExtension.h"
#include "QXBasicViewModel.h"
#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "QXTabBarController.h"
#include "Theme.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "VLMAKnickOrderViewController.h"
#include "VLMAOfferViewController.h"
#include "VLMAReceviceViewController.h"
#include "ReplyEnvelope.h"
#include "VLMUserManager.h"

VLMAccountViewController::VLMAccountViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QStringLiteral("VLMAccountViewController"));
}

void VLMAccountViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(pal);
    // Clamps the starting tab to the 1..3 range listForTag maps, so a preset 0 or 7 opens "我的提供".
    if (m_tag < 1 || m_tag > 3)
        m_tag = 1;

    m_selectView = KMVRSelectView::KMVRSelectViewWithColor(
        Theme::bodyText(), {QStringLiteral("我的提供"), QStringLiteral("我的获取"), QStringLiteral("抢单信息")},
        m_tag);
    m_selectView->setParent(this);
    m_selectView->setObjectName(QStringLiteral("selectView"));
    m_selectView->setDelegate(this);
    m_selectView->setAutoFillBackground(true);
    QPalette white = m_selectView->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_selectView->setPalette(white);
    m_selectView->show();

    // Only the first list is created here, before layout and the count request. The other lists
    // are made on their first switch.
    m_currentVc = listForTag(m_tag);
    m_currentVc->show();
    layoutLists();
    startRequest();
}

void VLMAccountViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    layoutLists();
}

QRect VLMAccountViewController::listArea() const
{
    // Before viewDidLoad the area starts at 0. qMax keeps the height at 0 or above when the
    // selector is taller than the screen.
    const int top = m_selectView ? m_selectView->height() : 0;
    return QRect(0, top, width(), qMax(0, height() - top));
}

void VLMAccountViewController::layoutLists()
{
    if (!m_selectView)
        return;
    m_selectView->setGeometry(0, 0, width(), m_selectView->height());
    // Lists not created yet are null and are skipped.
    for (VLMAOfferViewController *list : {m_offerVc.data(), m_receviceVc.data(), m_knickVc.data()}) {
        if (list)
            list->setGeometry(listArea());
    }
}

VLMAOfferViewController *VLMAccountViewController::adopt(VLMAOfferViewController *list)
{
    embedChildViewController(list);
    list->hide();
    list->setSelectView(m_selectView);
    // Under the selector from the start: a list made on a switch is placed before it appears.
    list->setGeometry(listArea());
    return list;
}

VLMAOfferViewController *VLMAccountViewController::offerVc()
{
    // Created on the first call only, then reused on every later switch.
    if (!m_offerVc)
        m_offerVc = adopt(new VLMAOfferViewController);
    return m_offerVc;
}

VLMAOfferViewController *VLMAccountViewController::receviceVc()
{
    if (!m_receviceVc)
        m_receviceVc = adopt(new VLMAReceviceViewController);
    return m_receviceVc;
}

VLMAOfferViewController *VLMAccountViewController::knickVc()
{
    if (!m_knickVc)
        m_knickVc = adopt(new VLMAKnickOrderViewController);
    return m_knickVc;
}

VLMAOfferViewController *VLMAccountViewController::listForTag(qint64 tag)
{
    switch (tag) {
    case 2: return receviceVc();
    case 3: return knickVc();
    default: return offerVc();
    }
}

QList<ViewController *> VLMAccountViewController::visibleChildViewControllers() const
{
    if (m_currentVc)
        return {m_currentVc.data()};
    return {};
}

void VLMAccountViewController::selectView(KMVRSelectView *view, qint64 tag)
{
    Q_UNUSED(view)
    VLMAOfferViewController *next = listForTag(tag);
    // Choosing the tab already shown does nothing.
    if (next != m_currentVc)
        replaceController(m_currentVc, next);
}

void VLMAccountViewController::replaceController(VLMAOfferViewController *oldController,
                                                 VLMAOfferViewController *newController)
{
    // The lists swap in place, at once: the new one appears (and loads), the
    // old one disappears (and stops its countdown).
    const bool shown = isInHierarchy();
    if (shown && oldController)
        oldController->beginAppearanceTransition(false, false);
    m_currentVc = newController;
    if (shown)
        newController->beginAppearanceTransition(true, false);
    newController->show();
    newController->raise();
    if (oldController)
        oldController->hide();
    if (shown) {
        if (oldController)
            oldController->endAppearanceTransition();
        newController->endAppearanceTransition();
    }
}

void VLMAccountViewController::startRequest()
{
    // The view model is made once with this screen as parent, and later calls reuse it.
    if (!m_counts)
        m_counts = new QXBasicViewModel({}, this);
    // The request belongs to the view model, which goes with this screen.
    m_counts->fetchReply(
        QStringLiteral("order/findOrderCount?userId=%1")
            .arg(VLMUserManager::defaultUserManager()->userId().toLongLong()),
        [this](const QJsonObject &reply) { applyCountReply(reply); },
        [](const LoadOutcome &outcome) {
            // Any outcome that is not ended shows its message in a HUD.
            if (!outcome.isEnded())
                ProgressHUD::showInfoWithStatus(outcome.msg);
        });
}

bool VLMAccountViewController::applyCountReply(const QJsonObject &reply)
{
    // A rejected reply returns false and leaves the numbers unchanged. Otherwise proCount,
    // getCount and qCount fill the three tabs in order, for example
    // {"proCount":2,"getCount":0,"qCount":1}.
    if (!QXBasicViewModel::accepts(reply))
        return false;
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    m_selectView->setOfferNum(QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("proCount"))));
    m_selectView->setReceviceNum(QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("getCount"))));
    m_selectView->setKnickNum(QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("qCount"))));
    return true;
}

QString VLMAccountViewController::messageButtonImage(qint64 unreadCount)
{
    // A count of 1 or more shows "msg_new", while 0 and negatives show the plain icon.
    return unreadCount >= 1 ? QStringLiteral("msg_new") : QStringLiteral("archive_msg_btn_li");
}

void VLMAccountViewController::viewWillAppear(bool animated)
{
    QXBasicViewController::viewWillAppear(animated);
    // Asks for a fresh count and shows, on the bar and the last tab, the one known now.
    QXTabBarController::applyMessageBadge(this);
    const qint64 unread = UserDefaults::standard()->integerForKey(QStringLiteral("newMsgCount"));
    const QString image = messageButtonImage(unread);
    // The button holds a QPointer, so a click that comes after this screen is destroyed does
    // nothing.
    QPointer<VLMAccountViewController> self(this);
    navigationItem()->setRightBarButtonItem(BarButtonItemExtension::rightItemWithTarget(
        this,
        [self] {
            if (self)
                self->msgAction();
        },
        image, image));
}

void VLMAccountViewController::customBackAction()
{
    // Back returns to the root of the navigation stack rather than one step; with no navigation
    // controller, nothing happens.
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(true);
}

void VLMAccountViewController::msgAction()
{
    // Pushes a fresh message-list screen on each tap.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenRegistry::shared()->create(ScreenName::MessageList), true);
}
