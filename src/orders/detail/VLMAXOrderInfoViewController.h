#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMAOrderInfoHeadView.h"
#include "VLMAOrderOfferCell.h"
#include "VLMAOrderReceviceCell.h"

#include <QString>

class QLabel;
class QProgressBar;
class TableView;
class VLMAXOrderInfo;
class VLMAXOrderInfoViewModel;

// One order of the member with its child orders: the matched total against
// the order's amount, a progress bar and the order's state on top; below, a
// section per child with the counterpart (header) and a cell for the member's
// side of the payment, with copy, call, complaint and state buttons. Loads
// when it loads, at every appearance and when an order notification arrives.
class VLMAXOrderInfoViewController : public QXBasicViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public VLMAOrderInfoHeadViewDelegate,
                                     public VLMAOrderOfferCellDelegate,
                                     public VLMAOrderReceviceCellDelegate
{
    Q_OBJECT
    // The push router asks which order is on screen under this name.
    Q_PROPERTY(qint64 orderId READ orderId)
public:
    // Takes the view model over.
    explicit VLMAXOrderInfoViewController(VLMAXOrderInfoViewModel *viewModel, QWidget *parent = nullptr);
    ~VLMAXOrderInfoViewController() override;

    // The one way in: the detail of `orderId` seen from an order of `type`
    // (OrderListType), under the caller's title.
    static VLMAXOrderInfoViewController *detailWithKey(const VLMAXOrderInfo &key, const QString &title);

    void startRequest() override;
    // What a successful load does once the view model holds the new rows.
    void fetchDidSucceed();

    VLMAXOrderInfoViewModel *viewModel() const { return m_viewModel; }
    qint64 orderId() const;
    TableView *tableView() const { return m_tableView; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }
    QProgressBar *progressView() const { return m_progressView; }
    // The header of a section on screen, or null.
    VLMAOrderInfoHeadView *headViewForSection(int section) const;

    // Opens the payment page of the child (nothing for a child without a side).
    void gotoPayInfoView(int section);
    // Confirms receipt of the section's child from here: the service's answer
    // in the info popup, then, when it accepted, the child's payment page.
    // Sent once until the answer comes.
    void surePay(int section);
    bool isConfirming() const;
    bool respondsToCustomBackAction() const override { return true; }
    void customBackAction() override;

    // TableViewDataSource / TableViewDelegate
    int numberOfSections() override;
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    QWidget *viewForHeader(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

    // Header and cell actions.
    void callPhoto(VLMAOrderInfoHeadView *view, int section) override;
    void offerCallPhtoto(VLMAOrderOfferCell *cell) override;
    void offerCopyPhoto(VLMAOrderOfferCell *cell, int theTag) override;
    void offerClick(VLMAOrderOfferCell *cell, int theTag) override;
    void receviceCallPhtoto(VLMAOrderReceviceCell *cell) override;
    void receviceClick(VLMAOrderReceviceCell *cell, int theTag) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();
    void orderOfferCell(VLMAOrderOfferCell *cell, int section);
    void orderReceviceCell(VLMAOrderReceviceCell *cell, int section);
    // The state or complaint button of a section; `stateButton` is the one tapped.
    void click(int section, int theTag, QWidget *stateButton);
    void openComplaint(int section);
    void askToCall(const QString &number);

    VLMAXOrderInfoViewModel *m_viewModel = nullptr;
    QWidget *m_top = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_stateLabel = nullptr;
    QProgressBar *m_progressView = nullptr;
    TableView *m_tableView = nullptr;
    QString m_phoneString;
};
