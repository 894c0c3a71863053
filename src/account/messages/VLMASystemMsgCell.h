#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

class QLabel;
class QPushButton;
class VLMASystemMsgCell;

class VLMASystemMsgCellDelegate
{
public:
    virtual ~VLMASystemMsgCellDelegate() = default;
    // The cell's detail button was tapped.
    virtual void detailMsg(VLMASystemMsgCell *cell) = 0;
};

// One message: its type, its text and, for a message that names a record, a
// detail button. The bottom margin makes room for the button when it shows.
class VLMASystemMsgCell : public QXConfigCell
{
    Q_OBJECT
public:
    static constexpr int kMarginWithoutButton = 15;
    static constexpr int kMarginWithButton = 35;

    explicit VLMASystemMsgCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMASystemMsgCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMASystemMsgCell"); }

    // Fills the cell; `messageId` is the message it shows (the long press deletes that one).
    void configure(const QString &type, const QString &content, bool showsDetail, qint64 messageId);
    qint64 messageId() const { return m_messageId; }

    // The height of a cell showing this content at `width`.
    static qreal heightFor(const QString &type, const QString &content, bool showsDetail, int width);

    QLabel *msgTypeLabel() const { return m_msgTypeLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QPushButton *detailBtn() const { return m_detailBtn; }
    int bottomMargin() const { return m_bottomMargin; }

    void setDelegate(VLMASystemMsgCellDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QLabel *m_msgTypeLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    QPushButton *m_detailBtn = nullptr;
    int m_bottomMargin = kMarginWithoutButton;
    qint64 m_messageId = 0;
    WeakDelegate<VLMASystemMsgCellDelegate> m_delegate;
};
