#pragma once

#include "QXBasicViewController.h"
#include "QXMaskView.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>

class QXBasicViewModel;

// The finance tab: the month's income and output, the three balances and the
// stock of coupons and codes; the way into the bills and both stocks.
class VLMFinanceViewController : public QXBasicViewController
{
    Q_OBJECT
public:
    explicit VLMFinanceViewController(QWidget *parent = nullptr);
    ~VLMFinanceViewController() override;

    void startRequest() override;
    // The reply rule: an accepted reply writes every label and answers true;
    // a refused one answers false and changes nothing.
    bool applyReply(const QJsonObject &reply);

    void viewBillsAction();
    void buttonClicked(int tag);
    void stcok();
    void activityCode();

    QLabel *currentMonthIncomeLabel() const { return m_currentMonthIncomeLabel; }
    QLabel *currentMonthOutputLabel() const { return m_currentMonthOutputLabel; }
    QLabel *benjinLabel() const { return m_benjinLabel; }
    QLabel *lixiLabel() const { return m_lixiLabel; }
    QLabel *jiangjinLabel() const { return m_jiangjinLabel; }
    QLabel *stockCountLabel() const { return m_stockCountLabel; }
    QLabel *activityCodeCount() const { return m_activityCodeCount; }
    QWidget *offerStockView() const { return m_offerStockView; }
    QWidget *activityCodeView() const { return m_activityCodeView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    // A refused or failed load: its text, and the overlay's no-network state; an
    // ended session: the overlay's alone.
    void failed(const LoadOutcome &outcome);
    void pushBills(qint64 filter);

    QXBasicViewModel *m_loader = nullptr;
    QPointer<QLabel> m_currentMonthIncomeLabel;
    QPointer<QLabel> m_currentMonthOutputLabel;
    QPointer<QLabel> m_benjinLabel;
    QPointer<QLabel> m_lixiLabel;
    QPointer<QLabel> m_jiangjinLabel;
    QPointer<QLabel> m_stockCountLabel;
    QPointer<QLabel> m_activityCodeCount;
    QPointer<QWidget> m_offerStockView;
    QPointer<QWidget> m_activityCodeView;
};
