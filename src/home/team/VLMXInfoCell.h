/*
 * Declares a table cell that the table creates through nib() and dequeues by
 * reuseableIdentifier(), exposing its two labels for a data source to fill; the labels are placed
 * in resizeEvent.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// A read-only row: a title and its content beside it.
class VLMXInfoCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMXInfoCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMXInfoCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMXInfoCell"); }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel;
    QLabel *m_contentLabel;
};
