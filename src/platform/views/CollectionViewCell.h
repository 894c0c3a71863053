#pragma once

#include "ReusableCell.h"

// An item of a CollectionView, reused like table cells.
class CollectionViewCell : public ReusableCell
{
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
