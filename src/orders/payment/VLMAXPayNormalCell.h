#pragma once

#include "QXConfigCell.h"

class QLabel;

// A row of the payment page: a title on the left, its content on the right.
class VLMAXPayNormalCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAXPayNormalCell(QWidget *parent = nullptr);

    static QString reuseableIdentifier() { return QStringLiteral("VLMAXPayNormalCell"); }
    static Factory nib()
    {
        return [] { return new VLMAXPayNormalCell; };
    }
    static qreal rowHeight() { return 44.0; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
};
