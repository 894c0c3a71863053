#include "VLMHImageCell.h"

#include <QLabel>

VLMHImageCell::VLMHImageCell(const QString &reuseIdentifier, QWidget *parent)
    : CollectionViewCell(reuseIdentifier, parent)
{
    m_imageView = new QLabel(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setAlignment(Qt::AlignCenter);
    // Touches pass to the pages beneath unless a page asks for them.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VLMHImageCell::setImage(const QImage &image)
{
    m_image = image;
    fill();
}

void VLMHImageCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    m_imageView->setGeometry(rect());
    fill();
}

void VLMHImageCell::fill()
{
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        m_imageView->setPixmap(QPixmap());
        return;
    }
    // Aspect-fill: cover the whole cell, the overflow cut off around the centre.
    const QSize target = size();
    const QImage scaled = m_image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2, target.width(),
                     target.height());
    m_imageView->setPixmap(QPixmap::fromImage(scaled.copy(crop)));
}
