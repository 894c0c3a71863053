#pragma once

#include "CollectionViewCell.h"

class QLabel;

// A page that is one picture, filling the cell (aspect-fill, clipped).
class VLMHImageCell : public CollectionViewCell
{
    Q_OBJECT
public:
    explicit VLMHImageCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    void setImage(const QImage &image);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fill();

    QLabel *m_imageView = nullptr;
    QImage m_image;
};
