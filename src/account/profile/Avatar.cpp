/*
 * Turns the service's avatar path into a full address and shows it in an image view, falling back
 * to the placeholder.
 */
#include "Avatar.h"

#include "Images.h"
#include "ImageView.h"
#include "QXConfig.h"

QUrl Avatar::url(const QString &headImg)
{
    return headImg.isEmpty() ? QUrl() : QUrl(QXConfig::serverRoot() + headImg);
}

void Avatar::show(ImageView *view, const QString &headImg, const QImage &shown)
{
    const QImage placeholder = Images::named(QStringLiteral("default_header"));
    // An empty path never reaches the loader; the view gets the placeholder directly.
    if (headImg.isEmpty())
        view->setImage(placeholder);
    else
        view->setImageWithURL(url(headImg), shown.isNull() ? placeholder : shown);
}
