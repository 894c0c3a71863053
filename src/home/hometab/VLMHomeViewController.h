#pragma once

#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "QXVersionHelper.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMHAdvertisementCell.h"
#include "VLMHome.h"
#include "VLMHomeWebStyleCell.h"
#include "VLMHXAnnounceCell.h"
#include "VLMHXTypeCell.h"

#include <functional>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class Action;
class QXBasicViewModel;
class TableView;

// The root screen of the first tab ("首页"): the member count, the latest
// announcements, three web entries, a fixed line and the six-function grid.
// A member whose account is not activated (state 4) is asked to activate it
// before the provide, get, grab and sign-in functions. It also runs the update
// check once per tab shell, shows the unread badge of the last tab whenever it
// appears, and shows a notification kept for the member while nobody was
// logged in.
class VLMHomeViewController : public QXBasicViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public VLMHAdvertisementCellDelegate,
                              public VLMHomeWebStyleCellDelegate,
                              public VLMHXTypeCellDelegate,
                              public VLMHXAnnounceCellDelegate
{
    Q_OBJECT
public:
    // The table's sections, top to bottom.
    enum Section {
        AllNumber,
        Advertisement,
        WebStyle,
        Normal,
        Grid,
        SectionCount
    };

    // Alert tags, as alertView receives them.
    enum AlertTag {
        ActivationAlert = 0,
        StoredNotificationAlert = 100
    };

    explicit VLMHomeViewController(QWidget *parent = nullptr);
    ~VLMHomeViewController() override;

    void startRequest() override;
    // An accepted "artical/selectTopArticle" reply: shows "count" and the
    // announcements of "result".
    void showTopArticles(const QJsonObject &reply);

    // TableViewDataSource / TableViewDelegate
    int numberOfSections() override { return SectionCount; }
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    QWidget *viewForHeader(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

    // Cell delegates.
    void cliclkIcon(VLMHXTypeCell *cell, qint64 tag) override;
    void gotoWebView(VLMHomeWebStyleCell *cell, qint64 tag) override;
    void webView(QWidget *cell, qint64 tag) override;

    // Fills the three-line announcement cell from the first three announcements.
    void announceCell(VLMHXAnnounceCell *cell, IndexPath indexPath);

    // Asks for the member's activation codes, then offers activation.
    void checkCodeCount();
    // "您的帐号未激活" with the code count, "取消" and "激活".
    void showActivationAlert(qint64 codeCount);
    // The screen's alerts report here (tag from AlertTag, button index).
    void alertView(int tag, int buttonIndex);

    // The grid: which class each tag opens, and with which title.
    struct Function
    {
        const char *className;
        const char *title;
    };
    static Function function(qint64 tag);
    // Whether a tag needs an activated account (provide, get, grab, sign-in).
    static bool needsActivation(qint64 tag);
    // The web entries: article id and page title for tags 1 to 3.
    static QPair<qint64, QString> webEntry(qint64 tag);

    // "阅读" on a kept notification hands its task id and type here; the push
    // router sets it (until then the alert only closes).
    static void setRemoteNotificationRouter(std::function<void(qint64 taskId, qint64 type)> router);

    TableView *tableView() const { return m_tableView; }
    QList<VLMHome> dataArray() const { return m_dataArray; }
    qint64 count() const { return m_count; }
    qint64 codeCount() const { return m_codeCount; }
    QXVersionHelper *versionHelper() const { return m_versionHelper; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void activate();
    void showStoredNotification();
    void showNewMessageAlert(const QString &text, qint64 type, qint64 taskId);
    void ignoreNewMessage();
    void openWebPage(qint64 articleId, const QString &title);
    void push(ViewController *screen);

    TableView *m_tableView = nullptr;
    QXBasicViewModel *m_viewModel = nullptr;
    Action *m_checkCodes; // the activation-code count
    Action *m_activate;
    QList<VLMHome> m_dataArray;
    qint64 m_count = 0;
    qint64 m_codeCount = 0;
    QPointer<QXVersionHelper> m_versionHelper;
    qint64 m_pushType = 0;
    qint64 m_pushTaskId = 0;
};
