#pragma once

#include "KMVRSelectView.h"
// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "VLMAOfferViewController.h"

#include <QJsonObject>
#include <QPointer>

class QXBasicViewModel;

// The account tab: a three-tab selector ("我的提供", "我的获取", "抢单信息")
// with a count badge per tab, over the list of the chosen tab. The lists are
// made on first use and kept; switching shows the chosen one (which loads)
// and takes the other off screen (its countdown stops). The message button
// on the right of the bar opens the message list and shows the unread state.
class VLMAccountViewController : public QXBasicViewController,
                                 public KMVRSelectViewDelegate
{
    Q_OBJECT
public:
    explicit VLMAccountViewController(QWidget *parent = nullptr);

    // The 1-based selector tab shown first (0 counts as 1); set before the view loads.
    void setTag(qint64 tag) { m_tag = tag; }
    qint64 tag() const { return m_tag; }

    KMVRSelectView *selectView() const { return m_selectView; }
    VLMAOfferViewController *offerVc();
    VLMAOfferViewController *receviceVc();
    VLMAOfferViewController *knickVc();
    VLMAOfferViewController *currentVc() const { return m_currentVc; }

    // The order counts for the three badges.
    void startRequest() override;
    // Puts the counts of a "order/findOrderCount" reply on the badges when its
    // status accepts it; answers whether it did.
    bool applyCountReply(const QJsonObject &reply);

    // KMVRSelectViewDelegate
    void selectView(KMVRSelectView *view, qint64 tag) override;

    QList<ViewController *> visibleChildViewControllers() const override;

    // Back to the root of the tab's stack, animated. The tab is that root
    // itself, so the back item never reaches it here.
    bool respondsToCustomBackAction() const override { return true; }
    void customBackAction() override;

    // The message button's image: "msg_new" with unread messages, else "archive_msg_btn_li".
    static QString messageButtonImage(qint64 unreadCount);
    void msgAction();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    VLMAOfferViewController *listForTag(qint64 tag);
    VLMAOfferViewController *adopt(VLMAOfferViewController *list);
    void replaceController(VLMAOfferViewController *oldController, VLMAOfferViewController *newController);
    void layoutLists();
    // Where the lists go: the whole view below the selector.
    QRect listArea() const;

    qint64 m_tag = 0;
    KMVRSelectView *m_selectView = nullptr;
    QXBasicViewModel *m_counts = nullptr;
    QPointer<VLMAOfferViewController> m_offerVc;
    QPointer<VLMAOfferViewController> m_receviceVc;
    QPointer<VLMAOfferViewController> m_knickVc;
    QPointer<VLMAOfferViewController> m_currentVc;
};
