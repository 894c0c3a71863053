/*
 * Ties image downloads to an ImageView and keeps, per key, the view's current operation and caller
 * id in a hidden child object of the view, so the record goes away with the view.
 * qx_setImageWithURL shows the placeholder, withdraws the view from its earlier download under the
 * download key, asks the shared downloader for the image and records what comes back. The callback
 * fills the view only while it still exists. Cancelling goes through the downloader with the
 * stored caller id, so only this view's request is withdrawn from a download other callers may
 * share.
 */
#include "QXWebImage.h"

#include "ImageView.h"
#include "QXWebImageDownloadOperation.h"

#include <QHash>
#include <QPointer>

namespace {
// The view's downloads by key, living as long as the view.
class OperationDict : public QObject
{
public:
    using QObject::QObject;
    // The downloader needs both the operation and this caller id to withdraw just this view's
    // request.
    struct Entry
    {
        // Becomes null once the downloader deletes the operation after it finishes or is
        // cancelled, so a stale entry cancels nothing.
        QPointer<QXWebImageDownloadOperation> operation;
        int caller = 0;
    };
    QHash<QString, Entry> entries;
};

OperationDict *operationDict(ImageView *view)
{
    const QString name = QStringLiteral("loadOperationKey");
    // Found by object name among direct children only; the first call for a view creates the
    // dictionary with the view as parent.
    if (QObject *found = view->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return static_cast<OperationDict *>(found);
    auto *dict = new OperationDict(view);
    dict->setObjectName(name);
    return dict;
}
} // namespace

void QXWebImage::qx_cancelImageDownloadOperationForKey(ImageView *view, const QString &key)
{
    if (!view)
        return;
    OperationDict *dict = operationDict(view);
    const auto it = dict->entries.constFind(key);
    if (it != dict->entries.constEnd() && it->operation)
        QXWebImageDownloader::sharedInstance()->cancel(it->operation, it->caller);
}

void QXWebImage::qx_setImageDownloadOperation(ImageView *view, QXWebImageDownloadOperation *operation, int caller,
                                              const QString &key)
{
    if (!view)
        return;
    // Withdrawing first means a replaced request's callback never touches the view; a null
    // operation then just drops the key's entry.
    qx_cancelImageDownloadOperationForKey(view, key);
    OperationDict *dict = operationDict(view);
    if (operation)
        dict->entries.insert(key, {operation, caller});
    else
        dict->entries.remove(key);
}

void QXWebImage::qx_setImageWithURL(ImageView *view, const QUrl &url, const QImage &placeholder,
                                    QXWebImageDownloader::Completed completed)
{
    if (!view)
        return;
    view->setImage(placeholder);
    qx_cancelImageDownloadOperationForKey(view, downloadImageKey());
    QPointer<ImageView> weakView(view);
    int caller = 0;
    QXWebImageDownloadOperation *operation = QXWebImageDownloader::downloadImageWithURLShared(
        url,
        [weakView, placeholder, completed](const QImage &image, const QByteArray &data, const QUrl &from) {
            if (weakView) {
                // A null image (failed transfer or undecodable bytes) leaves the placeholder
                // showing.
                weakView->setImage(image.isNull() ? placeholder : image);
                weakView->update();
            }
            if (completed)
                completed(image, data, from);
        },
        QXWebImageDownloader::MemoryAndDisk, &caller);
    qx_setImageDownloadOperation(view, operation, caller, downloadImageKey());
}
