#pragma once

#include <functional>
#include <QString>

class ViewController;

// One share of a title, a text, an image of the application's resources and a
// link through the sharing kit's sheet; the outcome becomes a popup and a
// callback. It may go as soon as the sheet shows: the outcome handler keeps
// only the callbacks.
class QXShareManager
{
public:
    QXShareManager(const QString &shareTitle, const QString &content, const QString &imageUrl, const QString &url);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    // The name of an image resource (e.g. "logo.jpg"), not an address.
    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &imageUrl) { m_imageUrl = imageUrl; }
    QString shareUrl() const { return m_shareUrl; }
    void setShareUrl(const QString &shareUrl) { m_shareUrl = shareUrl; }

    // Success shows "分享成功" then runs `succeed`; failure shows "分享失败"
    // then gives `failed` the kit's error text; a cancelled share does nothing.
    void showShareActionSheet(ViewController *view, std::function<void()> succeed,
                              std::function<void(const QString &error)> failed);

private:
    QString m_title;
    QString m_content;
    QString m_imageUrl;
    QString m_shareUrl;
};
