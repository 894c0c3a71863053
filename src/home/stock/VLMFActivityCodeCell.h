/*
 * A table cell for one activation code, built from three labels. nib gives the factory a table
 * registers under reuseableIdentifier, and rowHeight is the row's fixed height.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// An activation code with its state and time.
class VLMFActivityCodeCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMFActivityCodeCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        // Each call of the factory makes a new cell with no parent.
        return [] { return new VLMFActivityCodeCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMFActivityCodeCell"); }
    static qreal rowHeight() { return 54; }

    QLabel *codeLabel() const { return m_codeLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }

private:
    // Made in the constructor with the cell as parent, so the getters never return null after
    // construction.
    QLabel *m_codeLabel;
    QLabel *m_timeLabel;
    QLabel *m_stateLabel;
};
