#pragma once

#include "ClassNamedCell.h"

class QLabel;

// A settings row: the caption on the left, a grey text on the right.
class VLMBaseInfoCell : public ClassNamedCell<VLMBaseInfoCell>
{
    Q_OBJECT
public:
    explicit VLMBaseInfoCell(QWidget *parent = nullptr);

    static qreal rowHeight() { return 44; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *descLabel() const { return m_descLabel; }

private:
    QLabel *m_titleLabel;
    QLabel *m_descLabel;
};
