#pragma once

#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "VLMLSelectView.h"

#include <QDateTime>
#include <QPointer>

class Action;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The complaint against the counterpart of one child order: one of six
// reasons, an optional free text, and one composed remark sent with the
// child's id. The service's answer is shown; on success the form closes.
class VLMAComplaintViewController : public QXBasicViewController,
                                    public VLMLSelectViewDelegate
{
    Q_OBJECT
public:
    // What the form needs of the child order.
    struct OrderInfo
    {
        qint64 orderChildId = 0;
        qint64 childState = 0; // 0 unpaid, 1 paid
        qint64 type = 0;       // the child's type: 0 and 2 the member pays, 1 and 3 is paid
    };

    explicit VLMAComplaintViewController(QWidget *parent = nullptr);

    void setOrderInfo(const OrderInfo &orderInfo) { m_orderInfo = orderInfo; }
    OrderInfo orderInfo() const { return m_orderInfo; }
    qint64 type() const { return m_type; }
    QString remark() const { return m_remark; }

    QPlainTextEdit *textView() const { return m_textView; }
    VLMLSelectView *selectView() const { return m_selectView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QPushButton *confirmButton() const { return m_confirmButton; }

    // The reason texts by type (1 to 6); empty for any other.
    static QString reasonText(qint64 type);
    // The composed remark as the service keeps it.
    static QString composeRemark(const OrderInfo &info, qint64 type, const QString &remark, const QDateTime &time,
                                 const QString &phone);
    // Only spaces and tabs are trimmed; line breaks stay.
    static QString trimmed(const QString &text);

    void selectView(VLMLSelectView *selectView, quint64 didSelectedComplainType) override;
    void textViewDidEndEditing();
    void confirmComplainAction();
    // The keyboard's top moved to `keyboardTop` (window coordinates); the
    // window's height when it left.
    void keyboardWillShow(int keyboardTop);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutContent();
    void scrollTo(int y);

    OrderInfo m_orderInfo;
    qint64 m_type = 0;
    QString m_remark;
    Action *m_complain;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    VLMLSelectView *m_selectView = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QPushButton *m_confirmButton = nullptr;
    int m_selectViewHeight = 105;
};
