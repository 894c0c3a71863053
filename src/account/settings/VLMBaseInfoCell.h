#pragma once

#include "QXConfigCell.h"

class QLabel;

// A settings row: the caption on the left, a grey text on the right.
class VLMBaseInfoCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMBaseInfoCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMBaseInfoCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMBaseInfoCell"); }
    static qreal rowHeight() { return 44; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *descLabel() const { return m_descLabel; }

private:
    QLabel *m_titleLabel;
    QLabel *m_descLabel;
};
