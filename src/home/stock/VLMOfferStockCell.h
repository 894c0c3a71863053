/*
 * Declares the phone-click delegate interface and the cell that uses it. The delegate's
 * stockCallPhtoto has an empty default body, so an implementer overrides it only if it wants the
 * click. The cell exposes its labels for the list's configuring code to fill. It stores the row it
 * shows, so a delegate can map the clicked cell back to a record. It keeps the delegate in a
 * WeakDelegate rather than owning it.
 */
#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

class QLabel;
class QPushButton;

class VLMOfferStockCell;

class VLMOfferStockCellDelegate
{
public:
    virtual ~VLMOfferStockCellDelegate() = default;
    // The default body ignores the cell, so a delegate that does not override it makes the phone
    // button inert.
    virtual void stockCallPhtoto(VLMOfferStockCell *cell) { Q_UNUSED(cell) }
};

// A coupon record with its counterpart, whose number can be called.
class VLMOfferStockCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMOfferStockCell(QWidget *parent = nullptr);

    // The table calls this factory when it needs a new cell for reuseableIdentifier(); each call
    // builds a fresh, unconfigured cell.
    static Factory nib()
    {
        return [] { return new VLMOfferStockCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMOfferStockCell"); }
    static qreal rowHeight() { return 54; }

    QLabel *nickNameLabel() const { return m_nickNameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QPushButton *phoneButton() const { return m_phoneButton; }
    QLabel *countLbbel() const { return m_countLbbel; }
    QLabel *typeLabel() const { return m_typeLabel; }
    // Holds 0 until setRow is called; a reused cell keeps its previous row until it is configured
    // again.
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    void setDelegate(VLMOfferStockCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMOfferStockCellDelegate *delegate() const { return m_delegate.get(); }

private:
    QLabel *m_nickNameLabel;
    QLabel *m_timeLabel;
    QPushButton *m_phoneButton;
    QLabel *m_countLbbel;
    QLabel *m_typeLabel;
    int m_row = 0;
    WeakDelegate<VLMOfferStockCellDelegate> m_delegate;
};
