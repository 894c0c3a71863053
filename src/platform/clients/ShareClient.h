#pragma once

#include <functional>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class ViewController;

// The platforms a share can go to, by the sharing kit's codes.
enum class SharePlatform {
    SinaWeibo = 1,
    WeChat = 997,
    QQ = 998
};

// Outcome of a share.
enum class ShareState {
    Begin = 0,
    Success = 1,
    Fail = 2,
    Cancel = 3
};

struct ShareParams
{
    QString text;
    QList<QImage> images;
    QUrl url;
    QString title;
    // Weibo takes its own text (the caller joins text and link).
    QString weiboText;
};

// The social sharing kit client.
class ShareClient : public QObject
{
    Q_OBJECT
public:
    // Keys of the per-platform configuration.
    static constexpr const char *AppIdKey = "appId";
    static constexpr const char *AppKeyKey = "appKey";
    static constexpr const char *AppSecretKey = "appSecret";
    static constexpr const char *RedirectUrlKey = "redirectUrl";
    static constexpr const char *AuthTypeKey = "authType"; // "both"

    // The kit asks for each platform's configuration: fill `configuration`.
    using ConfigurationCallback = std::function<void(SharePlatform platform, QVariantMap &configuration)>;
    // `errorText` is set for Fail.
    using ShareCallback = std::function<void(ShareState state, const QString &errorText)>;

    explicit ShareClient(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    virtual void registerApp(const QString &appKey, const QList<SharePlatform> &platforms,
                             ConfigurationCallback configure) = 0;
    // Offers the registered platforms over `over` and reports the outcome.
    virtual void share(const ShareParams &params, ViewController *over, ShareCallback callback) = 0;
    virtual bool isInstalled(SharePlatform platform) const = 0;

    // The look of the kit's share editor, global to the kit.
    void setEditorStyle(const QColor &barColor, const QColor &titleColor)
    {
        m_editorBarColor = barColor;
        m_editorTitleColor = titleColor;
    }
    QColor editorBarColor() const { return m_editorBarColor; }
    QColor editorTitleColor() const { return m_editorTitleColor; }

    // The member-facing name of a platform ("微信", "QQ", "微博").
    static QString platformName(SharePlatform platform);

private:
    QColor m_editorBarColor;
    QColor m_editorTitleColor;
};
