/*
 * The archive tab's header cell. The table creates it through nib() under reuseableIdentifier().
 * The controller reaches the avatar, labels and edit button through the accessors, to fill them
 * and to connect the edit button.
 */
#pragma once

#include "QXConfigCell.h"

class ImageView;
class QLabel;
class QPushButton;

// The archive tab's header: avatar, nickname, phone number and the way into
// the profile edit.
class VLMAUserInfoCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAUserInfoCell(QWidget *parent = nullptr);

    // The factory the table registers, so that dequeueing under reuseableIdentifier() builds this
    // cell.
    static Factory nib()
    {
        return [] { return new VLMAUserInfoCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMAUserInfoCell"); }
    // The header section's row height. Every other archive row uses VLMABaseInfoCell::rowHeight(),
    // which is 44.
    static qreal rowHeight() { return 119; }

    ImageView *headerImageView() const { return m_headerImageView; }
    QLabel *nickNmeLab() const { return m_nickNmeLab; }
    QLabel *telLab() const { return m_telLab; }
    QPushButton *editInfoBtn() const { return m_editInfoBtn; }

private:
    ImageView *m_headerImageView;
    QLabel *m_nickNmeLab;
    QLabel *m_telLab;
    QPushButton *m_editInfoBtn;
};
