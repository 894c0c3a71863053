#pragma once

#include "ClassNamedCell.h"

class QLabel;

// The member count of the platform: "<n>人" on the right.
class VLMHomeAllNumberCell : public ClassNamedCell<VLMHomeAllNumberCell>
{
    Q_OBJECT
public:
    explicit VLMHomeAllNumberCell(QWidget *parent = nullptr);


    QLabel *countLabel() const { return m_countLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_countLabel = nullptr;
};
