#pragma once

#include "QXConfigCell.h"

class QLabel;

// A count row of the team screen: a title and the count at the right.
class VLMHTeamNumberCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMHTeamNumberCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHTeamNumberCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHTeamNumberCell"); }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *countLabel() const { return m_countLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel;
    QLabel *m_countLabel;
};
