#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMASystemMsgCell.h"

#include <QJsonObject>

class TableView;
class VLMAMsgViewModel;

// The member's messages, six to a page, newest first, one section per message
// under its time. A message about an order, a payment or the wallet opens that
// record; a long press deletes a message after a confirmation. Every accepted
// first page counts the messages as read.
class VLMAMsgViewController : public QXBasicViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public VLMASystemMsgCellDelegate
{
    Q_OBJECT
public:
    // Offline loads wait this long before they say so.
    static constexpr int kOfflineDelayMs = 10000;

    explicit VLMAMsgViewController(QWidget *parent = nullptr);
    ~VLMAMsgViewController() override;

    void startRequest() override;
    void refreshForPageData() override;
    QWidget *refreshHeaderInView(RefreshHeader *header) override;
    QWidget *refreshFooterInView(RefreshFooter *footer) override;

    bool respondsToCustomBackAction() const override { return true; }
    // Opened by a notification (the "push" mark): clears the mark and closes
    // the presented stack; otherwise goes back.
    void customBackAction() override;

    // Shows a first-page reply as an accepted load would (the gallery's way in).
    void showFirstPage(const QJsonObject &reply);

    TableView *tableView() const { return m_tableView; }
    VLMAMsgViewModel *viewModel() const { return m_viewModel; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections() override;
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    QWidget *viewForHeader(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;
    void didLongPressRow(TableView *tableView, IndexPath indexPath) override;

    // VLMASystemMsgCellDelegate: opens the record the message names.
    void detailMsg(VLMASystemMsgCell *cell) override;
    // Asks to delete the message with this id ("温馨提示", "取消" / "确定").
    void deleteMsg(qint64 messageId);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void firstPageLoaded();
    void firstPageFailed(const QString &text);
    void deleteConfirmed(qint64 messageId);

    TableView *m_tableView = nullptr;
    VLMAMsgViewModel *m_viewModel = nullptr;
};
