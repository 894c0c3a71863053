/*
 * Declares the fixed-text cell with the factory and reuse identifier the table registers, and a
 * resize handler that keeps its label filling the cell.
 */
#pragma once

#include "QXConfigCell.h"

// A fixed line about the platform; no behaviour.
class VLMHomeNormalCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMHomeNormalCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHomeNormalCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHomeNormalCell"); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class QLabel *m_label = nullptr;
};
