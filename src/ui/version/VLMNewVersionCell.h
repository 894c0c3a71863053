#pragma once

#include "ClassNamedCell.h"

// A second page cell for the guide, holding an empty picture; the guide does
// not use it.
class VLMNewVersionCell : public ClassNamedCell<VLMNewVersionCell, QXConfigCollectionCell>
{
    Q_OBJECT
public:
    explicit VLMNewVersionCell(QWidget *parent = nullptr);
};
