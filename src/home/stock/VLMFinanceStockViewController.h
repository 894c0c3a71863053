#pragma once

#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMOfferStockCell.h"

#include "TableView.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class VLMFinanceStockViewModel;

// The member's stock of one kind (StockType 0 provide coupons, 1 activation
// codes) with its records page by page; its button opens the transfer form.
// The stock is asked for again on every appearance, so it is fresh after a
// transfer.
class VLMFinanceStockViewController : public QXBasicViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public VLMOfferStockCellDelegate
{
    Q_OBJECT
public:
    explicit VLMFinanceStockViewController(qint64 type = 0, QWidget *parent = nullptr);
    ~VLMFinanceStockViewController() override;

    // Offline, a load or a further page says so only after this long.
    static constexpr int kOfflineDelayMs = 10000;

    qint64 type() const { return m_type; }
    VLMFinanceStockViewModel *viewModel() const { return m_viewModel; }
    TableView *tableView() const { return m_tableView; }
    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *stockCountLabel() const { return m_stockCountLabel; }
    QPushButton *stockButton() const { return m_stockButton; }
    // The list header's text (rich text: the code count in orange).
    QString headerText() const;

    void startRequest() override;
    // What a successful first page does once the view model holds it.
    void fetchDidSucceed();
    void refreshForPageData() override;
    QWidget *refreshHeaderInView(RefreshHeader *header) override;
    QWidget *refreshFooterInView(RefreshFooter *footer) override;

    void click();
    void stockCallPhtoto(VLMOfferStockCell *cell) override;

    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    QWidget *viewForHeader(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadFailed(const QString &text);

    qint64 m_type;
    VLMFinanceStockViewModel *m_viewModel;
    QPointer<TableView> m_tableView;
    QPointer<QWidget> m_top;
    QPointer<QLabel> m_typeLabel;
    QPointer<QLabel> m_stockCountLabel;
    QPointer<QPushButton> m_stockButton;
    QString m_phone;
};
