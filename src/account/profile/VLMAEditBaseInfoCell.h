#pragma once

#include "QXConfigCell.h"

class ImageView;
class QLabel;

// The profile edit's avatar row: the caption, the avatar and a disclosure mark.
class VLMAEditBaseInfoCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAEditBaseInfoCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMAEditBaseInfoCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMAEditBaseInfoCell"); }
    static qreal rowHeight() { return 60; }

    ImageView *headImageView() const { return m_headImageView; }

private:
    ImageView *m_headImageView;
};
