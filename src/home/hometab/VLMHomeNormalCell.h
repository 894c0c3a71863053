#pragma once

#include "ClassNamedCell.h"

// A fixed line about the platform; no behaviour.
class VLMHomeNormalCell : public ClassNamedCell<VLMHomeNormalCell>
{
    Q_OBJECT
public:
    explicit VLMHomeNormalCell(QWidget *parent = nullptr);


protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class QLabel *m_label = nullptr;
};
