#pragma once

#include "QXWebImageDownloader.h"

#include <QImage>
#include <QString>
#include <QUrl>

class ImageView;
class QXWebImageDownloadOperation;

// Sets an image view from an address through the photo browser's downloader,
// showing the placeholder until the picture comes (or for good when none
// comes). A view has one current download per key; a new one withdraws the
// view from the one before.
class QXWebImage
{
public:
    static void qx_setImageWithURL(ImageView *view, const QUrl &url, const QImage &placeholder = {},
                                   QXWebImageDownloader::Completed completed = {});
    // Withdraws the view from the download under `key`, then keeps `operation`
    // (with the view's caller id) under it; nothing is kept without an operation.
    static void qx_setImageDownloadOperation(ImageView *view, QXWebImageDownloadOperation *operation, int caller,
                                             const QString &key);
    static void qx_cancelImageDownloadOperationForKey(ImageView *view, const QString &key);

    static QString downloadImageKey() { return QStringLiteral("downloadimage"); }
};
