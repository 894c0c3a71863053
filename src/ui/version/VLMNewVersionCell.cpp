#include "VLMNewVersionCell.h"

#include <QLabel>

VLMNewVersionCell::VLMNewVersionCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    new QLabel(this);
}
