#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "PaySide.h"
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "VLMAXPayInfoCell.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QPushButton>

class Countdown;
class TableView;
class VLMAPayInfoViewModel;
class VLMAXPayNormalCell;

// The payment page of one child order: order number, creation date, the
// remaining time of the 24-hour window, amount and provider, and the proof
// section. The payer picks a photo of the transfer and uploads it; the payee
// looks at the proof (full screen in the photo browser) and confirms receipt.
class VLMAPayInfoViewController : public QXBasicViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public VLMAXPayInfoCellDelegate
{
    Q_OBJECT
    // The push router asks which child order is on screen under this name.
    Q_PROPERTY(qint64 orderChildId READ orderChildId)
public:
    explicit VLMAPayInfoViewController(QWidget *parent = nullptr);
    ~VLMAPayInfoViewController() override;

    // Set by the opener before the page is shown.
    void setOrderChildId(qint64 orderChildId) { m_orderChildId = orderChildId; }
    void setType(PaySide type) { m_type = type; }
    qint64 orderChildId() const { return m_orderChildId; }
    PaySide type() const { return m_type; }

    // The page's title for a side.
    static QString titleForSide(PaySide side);

    void startRequest() override;
    bool respondsToCustomBackAction() const override { return true; }
    void customBackAction() override;

    TableView *tableView() const { return m_tableView; }
    VLMAPayInfoViewModel *viewModel() const { return m_viewModel; }
    Countdown *countdown() const { return m_timer; }
    QPushButton *sumbitBtn() const { return m_sumbitBtn; }
    // The prepared JPEG of the picked proof; empty until one is picked.
    QByteArray imageData() const { return m_imageData; }
    bool isPreparingImage() const { return m_preparing; }

    // The member picked a photo: shown at once, prepared for upload off the main thread.
    void didFinishPickingImage(const QImage &image);
    void submitRequest();
    void surePayRequest();

    // TableViewDataSource / TableViewDelegate
    int numberOfSections() override { return 2; }
    int numberOfRows(int section) override { return section == 0 ? 5 : 1; }
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    QWidget *viewForHeader(int section) override;
    QWidget *viewForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

    // VLMAXPayInfoCellDelegate
    void callTellForCell(VLMAXPayInfoCell *cell) override;
    void sendPhotoForCell(VLMAXPayInfoCell *cell) override;

    static QString footerNote();
    // The text a countdown row shows once it has reached 0.
    static QString expiredText() { return QStringLiteral("0:00:00"); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fetchDidSucceed();
    void refreshLessTime();
    void countDownTime();
    void stopTimer();
    void submit(int tag);
    void showPickerSheet();
    void pickFromLibrary();
    void popAfterSuccess();
    VLMAXPayInfoCell *proofCell() const;
    void payNormalCell(VLMAXPayNormalCell *cell, IndexPath indexPath);
    void payInfoCell(VLMAXPayInfoCell *cell);

    qint64 m_orderChildId = 0;
    PaySide m_type = PaySidePayer;
    TableView *m_tableView = nullptr;
    VLMAPayInfoViewModel *m_viewModel = nullptr;
    Countdown *m_timer = nullptr;
    QPointer<QPushButton> m_sumbitBtn;
    QImage m_pickedImage;
    QByteArray m_imageData;
    quint64 m_pickGeneration = 0;
    bool m_preparing = false;
    bool m_submitWhenReady = false;
    // Whether the countdown row has been written since the last load.
    bool m_countdownWritten = false;
    bool m_countdownValid = false;
};
