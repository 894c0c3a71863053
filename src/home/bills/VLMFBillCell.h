/*
 * Declares the bill list's row cell: four labels, exposed through accessors for whoever fills the
 * cell, plus the factory, identifier and height a table uses to register, dequeue and size it.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// A bill of the list: its kind, time, signed amount and state.
class VLMFBillCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMFBillCell(QWidget *parent = nullptr);

    // Builds a new cell for the table when no reusable one is free.
    static Factory nib()
    {
        return [] { return new VLMFBillCell; };
    }
    // Registration and dequeuing must use this same text.
    static QString reuseableIdentifier() { return QStringLiteral("VLMFBillCell"); }
    // The fixed height of every bill row.
    static qreal rowHeight() { return 65; }

    QLabel *fromLabel() const { return m_fromLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *amountLabel() const { return m_amountLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }

private:
    QLabel *m_fromLabel;
    QLabel *m_timeLabel;
    QLabel *m_amountLabel;
    QLabel *m_stateLabel;
};
