#pragma once

#include "QXConfigCell.h"

class QLabel;

// A profile edit row: a caption, its value on the right and, on rows that
// open something, a disclosure mark.
class VLMANormalCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMANormalCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMANormalCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMANormalCell"); }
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
};
