#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXMaskView.h"
#include "QXBasicTableViewController.h"

#include <QString>

class QLineEdit;
class QPushButton;
class VLMHRegistViewModel;

// The invitation: registers a friend as a new member under the member (the
// service assigns the friend's member number; the member types the friend's
// phone number and a first login password) and shares the invitation link.
// The referrer and the friend's number are loaded again on every appearance
// (the table base's rule); its table is a grouped one without refresh controls.
class VLMHRegistViewController : public QXBasicTableViewController
{
    Q_OBJECT
public:
    explicit VLMHRegistViewController(QWidget *parent = nullptr);
    ~VLMHRegistViewController() override;

    void startRequest() override;
    // What an accepted load does once the view model holds the reply.
    void fetchDidSucceed();

    // The field edits: tag 0 phone number, 1 password, 2 its confirmation.
    void textFieldDidChangeEditing(QLineEdit *field);
    // The two buttons under the form.
    void regist();
    void share();
    // The sent registration, after the confirmation alert.
    void registRequest();
    // The typed phone number against the mobile pattern (the checks do not use it).
    bool phoneNumberIsAvailable() const;

    VLMHRegistViewModel *viewModel() const { return m_viewModel; }
    QString phoneNumberStr() const { return m_phoneNumberStr; }
    QString pwdStr() const { return m_pwdStr; }
    QString confirmPwd() const { return m_confirmPwd; }
    // The field with the tag, while its row is on screen.
    QLineEdit *textField(int tag) const;

    // The header image's address: the server's root with "zindo/velmoraIOS.png".
    static QString headerImageAddress();

    // TableViewDataSource / TableViewDelegate
    // No rows before viewDidLoad has built the form's table and view model.
    int numberOfSections() override { return m_viewModel ? 2 : 0; }
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    QWidget *viewForHeader(int section) override;
    QWidget *viewForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    VLMHRegistViewModel *m_viewModel = nullptr;
    QString m_phoneNumberStr;
    QString m_pwdStr;
    QString m_confirmPwd;
};
