#pragma once

#include <QImage>
#include <QUrl>

#include <functional>

class ImageView;

// Rounded images for image views. The rounded copy of a network image is kept
// by the image loader under the address (memory and disk), so a later view
// showing the same address gets the stored copy as it was rounded the first time.
class ImageViewExtension
{
public:
    // Replaces the view's image by its rounded copy at the view's size.
    static void qx_setCornerRadius(ImageView *view, qreal radius);

    static void qx_setImageWithUrl(ImageView *view, const QUrl &url, qreal radius,
                                   std::function<void(const QImage &image)> completed = {});
};
