#pragma once

#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMBillDetail.h"

#include "TableView.h"
#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class QXBasicViewModel;

// One bill: the signed amount and its state on top, then where the money came
// from, the kind of movement, the time and the bill number. Pushed by the
// bill list and the message list, or presented by a wallet notification; the
// reload notification loads the same bill again.
class KRSTLBillDetailViewController : public QXBasicViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate
{
    Q_OBJECT
    // The push router asks which bill is on screen under this name.
    Q_PROPERTY(qint64 billId READ billId)
public:
    static inline const QString kReloadNotification = QStringLiteral("kDidReceiveWalletRemoteNotification");

    explicit KRSTLBillDetailViewController(QWidget *parent = nullptr);
    ~KRSTLBillDetailViewController() override;

    qint64 billId() const { return m_billId; }
    void setBillId(qint64 billId) { m_billId = billId; }

    void startRequest() override;
    // The reply rule: an accepted reply replaces the bill (true); a refused
    // one leaves it and answers false.
    bool applyReply(const QJsonObject &reply);
    const std::optional<VLMBillDetail> &bill() const { return m_bill; }
    QString stateString() const;

    bool respondsToCustomBackAction() const override { return true; }
    void customBackAction() override;

    TableView *tableView() const { return m_tableView; }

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
    void configCell(TableViewCell *cell, int row);

    qint64 m_billId = 0;
    QXBasicViewModel *m_loader = nullptr;
    QPointer<TableView> m_tableView;
    const QStringList m_titleArray{QStringLiteral("交易来源"), QStringLiteral("交易类型"), QStringLiteral("交易时间"),
                                   QStringLiteral("订单编号")};
    std::optional<VLMBillDetail> m_bill;
};
