#pragma once

#include "ClassNamedCell.h"

class QHBoxLayout;
class QLabel;

// A profile edit row: a caption, its value on the right and, on rows that
// open something, a disclosure mark.
class VLMANormalCell : public ClassNamedCell<VLMANormalCell>
{
    Q_OBJECT
public:
    explicit VLMANormalCell(QWidget *parent = nullptr);

    static qreal rowHeight() { return 44; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *descLabel() const { return m_descLabel; }
    // The space between the value and the right edge (before the mark).
    void setDescLabRightMargin(int margin);
    void setDisclosureVisible(bool visible);
    bool isDisclosureVisible() const;

private:
    QLabel *m_titleLabel;
    QLabel *m_descLabel;
    QLabel *m_disclosure;
    QHBoxLayout *m_row;
};
