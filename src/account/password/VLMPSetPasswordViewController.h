#pragma once

#include "PasswordFormType.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "ViewController.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>

class Action;
class QLineEdit;
class QPushButton;
class RepeatingTimer;
class TableView;

// The password form in its four modes (PasswordFormType): a phone number, a
// text-message code, a password and its confirmation. The code is checked by
// the SMS client first; only then does the form send the phone number and the
// new password's digest. A changed login password logs the member out and
// shows the login screen; a found one goes back to the login screen; a
// second-level password marks the stored member.
class VLMPSetPasswordViewController : public ViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate
{
    Q_OBJECT
public:
    explicit VLMPSetPasswordViewController(qint64 type, QWidget *parent = nullptr);
    ~VLMPSetPasswordViewController() override;

    static VLMPSetPasswordViewController *initWithType(qint64 type);

    qint64 type() const { return m_type; }
    static QString titleFor(qint64 type);
    TableView *tableView() const { return m_tableView; }

    // The first failing check of a confirm, in order, or empty when all pass.
    // `filled`: how many of the four fields have been edited (the fixed phone counts).
    static QString checkFailure(qint64 type, int filled, const QString &pwd, const QString &confirmPwd);

    // Actions.
    void getCode();
    void confirmAction();
    void ltProtocol();

    // Test hooks: the countdown's remaining seconds (30 when idle).
    qint64 countdown() const { return m_number; }
    bool isCountingDown() const;

    // Notifications posted with userInfo "phone" and "pwd".
    static const QString kFindLoginPwdSucceed; // "kDidFindLoginPwdSucceedNotification"
    static const QString kRegistSucceed;       // "kDidRegistSucceedNotification"

    // TableViewDataSource / TableViewDelegate.
    int numberOfSections() override { return 2; }
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForHeader(int section) override { return section == 0 ? 10 : 15; }
    qreal heightForFooter(int section) override { return section == 0 ? 0.1 : 100; }
    QWidget *viewForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textFieldDidChangeEditing(QLineEdit *field);
    void changeTimer();
    void getVerificationCode();
    void commitVerificationCode();
    void startRequest();
    void showFixedPhone();
    bool phoneIsFixed() const;
    // The outcome of the form's mode once the service said done.
    void finish();

    qint64 m_type;
    QStringList m_allKeys;
    QSet<QString> m_params; // the keys of the fields edited so far
    QString m_phoneNumberStr;
    bool m_isPhoneAvailble = false;
    QString m_verityCode;
    QString m_pwd;
    QString m_confirmPwd;
    qint64 m_number = 30;
    Action *m_setPassword;

    TableView *m_tableView = nullptr;
    RepeatingTimer *m_timer = nullptr;
    QPointer<QPushButton> m_getCodeBtn;
};
