#pragma once

#include "QXConfigCollectionCell.h"

// A second page cell for the guide, holding an empty picture; the guide does
// not use it.
class VLMNewVersionCell : public QXConfigCollectionCell
{
    Q_OBJECT
public:
    explicit VLMNewVersionCell(QWidget *parent = nullptr);
};
