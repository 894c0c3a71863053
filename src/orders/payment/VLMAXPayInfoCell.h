#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

class ImageView;
class QLabel;
class QPushButton;
class VLMAXPayInfoCell;

class VLMAXPayInfoCellDelegate
{
public:
    virtual ~VLMAXPayInfoCellDelegate() = default;
    virtual void callTellForCell(VLMAXPayInfoCell *cell) { Q_UNUSED(cell) }
    virtual void sendPhotoForCell(VLMAXPayInfoCell *cell) { Q_UNUSED(cell) }
};

// The proof section of the payment page: who paid (avatar, name, phone with
// a call button) and the proof photo, which answers a tap.
class VLMAXPayInfoCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAXPayInfoCell(QWidget *parent = nullptr);

    static QString reuseableIdentifier() { return QStringLiteral("VLMAXPayInfoCell"); }
    static Factory nib()
    {
        return [] { return new VLMAXPayInfoCell; };
    }
    static qreal rowHeight() { return 172.0; }
    // What the proof photo shows until a photo is picked or loaded.
    static QImage layoutProofImage();

    ImageView *photoImage() const { return m_photoImage; }
    QLabel *nickName() const { return m_nickName; }
    QLabel *phoneLabel() const { return m_phoneLabel; }
    QPushButton *callButton() const { return m_callButton; }
    ImageView *sendImageView() const { return m_sendImageView; }

    void setDelegate(VLMAXPayInfoCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMAXPayInfoCellDelegate *delegate() const { return m_delegate.get(); }

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tap();
    void callTell();

    ImageView *m_photoImage = nullptr;
    QLabel *m_nickName = nullptr;
    QLabel *m_phoneLabel = nullptr;
    QPushButton *m_callButton = nullptr;
    ImageView *m_sendImageView = nullptr;
    WeakDelegate<VLMAXPayInfoCellDelegate> m_delegate;
};
