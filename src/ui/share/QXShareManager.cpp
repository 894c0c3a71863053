/*
 * Builds share parameters from the four stored strings and hands them, with the view, to the share
 * client from PlatformClients. The client's outcome callback turns a success or failure into a
 * progress popup and then the caller's callback. The lambda captures only the two callbacks by
 * value, so the manager's fields are read once, before the share starts.
 */
#include "QXShareManager.h"

#include "Images.h"
#include "PlatformClients.h"
#include "ProgressHUD.h"
#include "Theme.h"
#include "ShareClient.h"

QXShareManager::QXShareManager(const QString &shareTitle, const QString &content, const QString &imageUrl,
                               const QString &url)
    : m_title(shareTitle)
    , m_content(content)
    , m_imageUrl(imageUrl)
    , m_shareUrl(url)
{
}

void QXShareManager::showShareActionSheet(ViewController *view, std::function<void()> succeed,
                                          std::function<void(const QString &error)> failed)
{
    QList<QImage> images;
    const QImage image = Images::named(m_imageUrl);
    // An image name that Images::named cannot resolve gives a null image, and the share then goes
    // out with an empty image list rather than with a null entry.
    if (!image.isNull())
        images << image;

    ShareParams params;
    params.text = m_content;
    params.images = images;
    params.url = QUrl(m_shareUrl);
    params.title = m_title;
    // Weibo shows the link right after the text, nothing between them.
    params.weiboText = m_content + m_shareUrl;

    PlatformClients::share()->share(params, view, [succeed, failed](ShareState state, const QString &errorText) {
        switch (state) {
        case ShareState::Success:
            ProgressHUD::showSuccessWithStatus(QStringLiteral("分享成功"));
            if (succeed)
                succeed();
            break;
        case ShareState::Fail:
            ProgressHUD::showInfoWithStatus(QStringLiteral("分享失败"));
            if (failed)
                failed(errorText);
            break;
        case ShareState::Begin:
        case ShareState::Cancel: break;
        }
    });
    PlatformClients::share()->setEditorStyle(Theme::theme(), Qt::white);
}
