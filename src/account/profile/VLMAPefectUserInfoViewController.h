#pragma once

#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "VLMUser.h"

class Action;
class QLineEdit;
class TableView;

// The first-login form: the member's legal name, bank, branch, card number and
// the phone number the bank keeps, and Alipay (nickname and account) or WeChat
// data or both: what counterparts pay to. Given once: the form warns when it
// opens and asks again before it sends "artical/UserCompleteInformation"; on
// success the stored member takes the accepted values and the tab shell opens.
class VLMAPefectUserInfoViewController : public ViewController,
                                         public TableViewDataSource,
                                         public TableViewDelegate
{
    Q_OBJECT
public:
    explicit VLMAPefectUserInfoViewController(QWidget *parent = nullptr);
    ~VLMAPefectUserInfoViewController() override;

    TableView *tableView() const { return m_tableView; }
    // The accepted value of each filled field by its key ("userId" once sent).
    QVariantMap params() const { return m_params; }

    // The first failing check of a submission, in order, or empty when all pass.
    static QString checkFailure(const QVariantMap &params);
    // The card number as shown: its digits in groups of four joined by "-".
    static QString groupedCardNumber(const QString &digits);
    // The stored member after a successful reply: the reply's values, and
    // for a value the reply lacks, the one that was sent (or the stored one).
    static VLMUser acceptedMember(const VLMUser &stored, const QVariantMap &sent, const QJsonObject &result);

    // A field that must hold Chinese only: one holding any other unit goes
    // back to the accepted value of `key` (empty when none), `alertInfo`
    // shows when given, and the answer is no. Chinese or empty: yes.
    bool checkChineseString(QLineEdit *field, const QString &key, const QString &alertInfo);

    void commitAction();
    bool respondsToCustomBackAction() const override { return true; }
    void customBackAction() override;

    // TableViewDataSource / TableViewDelegate.
    int numberOfSections() override { return 4; }
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForHeader(int section) override
    {
        Q_UNUSED(section)
        return 0.01;
    }
    qreal heightForFooter(int section) override { return section == 3 ? 100 : 10; }
    QWidget *viewForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QString title;
        QString placeholder;
        int tag;
    };
    static QString keyForTag(int tag);
    void textFieldEditingChanged(QLineEdit *field);
    void perfectActionRequest();
    void succeeded(const QJsonObject &reply);

    QList<QList<Row>> m_titleArray;
    QVariantMap m_params;
    Action *m_perfect;
    TableView *m_tableView = nullptr;
};
