#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>

class Action;
class AlertController;
class QLineEdit;
class VLMABaseInfoCell;
class VLMAUserInfoCell;

// The fourth tab: the member's file as the stored session holds it (header,
// level and number, bank data, Alipay and WeChat data), re-read whenever a row
// is drawn. The Alipay nickname and the bank's reserved phone number change in
// place; the header opens the profile edit, the bar the messages and settings.
class VLMArchiveViewController : public QXBasicViewController,
                                 public TableViewDataSource,
                                 public TableViewDelegate
{
    Q_OBJECT
public:
    enum EditTag {
        EditAlipayName = 100,
        EditBankCode = 101
    };

    explicit VLMArchiveViewController(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    QPushButton *msgBtn() const { return m_msgBtn; }
    QPushButton *settingBtn() const { return m_settingBtn; }
    // Whether the message button shows "msg_new" (unread messages wait).
    bool isMsgBtnSelected() const;
    QList<QStringList> titleArray() const { return m_titleArray; }

    // Actions.
    void editInfoAction();
    void msgAction();
    void settingAction();
    void vipLevelInfo();
    void editAlipayName();
    void editBankCode();
    // The edit alert's "确定" with what the member typed.
    void commitEdit(EditTag tag, const QString &text);

    // TableViewDataSource / TableViewDelegate
    int numberOfSections() override { return 4; }
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showNav();
    void setMsgBtnSelected(bool selected);
    void configUserInfoCell(VLMAUserInfoCell *cell);
    void configBaseInfoCell(VLMABaseInfoCell *cell, IndexPath indexPath);
    void showEditAlert(EditTag tag, const QString &title, const QString &value);
    void push(ViewController *screen);

    QPointer<TableView> m_tableView;
    QPointer<QPushButton> m_msgBtn;
    QPointer<QPushButton> m_settingBtn;
    QList<QStringList> m_titleArray;
    Action *m_edit;
};
