#pragma once

#include "QXConfigCell.h"

class QLabel;
class QPushButton;

// A row of a reason list for a complaint: its title and a check button. No
// screen shows it (the complaint form picks its reason on image buttons).
class VLMALComplaintCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMALComplaintCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMALComplaintCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMALComplaintCell"); }
    static qreal rowHeight() { return 44; }

    QLabel *titleLable() const { return m_titleLable; }
    QPushButton *checkBtn() const { return m_checkBtn; }

private:
    QLabel *m_titleLable;
    QPushButton *m_checkBtn;
};
