/*
 * Declares bill detail's text rows: a cell with a title label and a content label, plus the
 * factory, identifier and height used to register and size it.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// Bill detail's other rows: a grey title and its content.
class KRSTLBillDetailCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit KRSTLBillDetailCell(QWidget *parent = nullptr);

    // Registered with the table, which calls it when no cell with this identifier is free for
    // reuse.
    static Factory nib()
    {
        return [] { return new KRSTLBillDetailCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("KRSTLBillDetailCell"); }
    // Used for rows 1 to 4, below the 110-high amount row.
    static qreal rowHeight() { return 44; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }

private:
    QLabel *m_titleLabel;
    QLabel *m_contentLabel;
};
