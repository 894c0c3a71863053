#pragma once

#include <functional>
#include <QImage>
#include <QLabel>
#include <QUrl>

// An image on screen. Draws its image with a content mode (scaled to fill by
// default, like the phone's image views) and can take it from a URL through
// ImageLoader::shared(), showing the placeholder until (and unless) the
// load succeeds.
class ImageView : public QLabel
{
    Q_OBJECT
public:
    enum class ContentMode {
        ScaleToFill,
        ScaleAspectFit,
        ScaleAspectFill,
        Center
    };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QImage &image, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    // `done(ok)` is told whether the URL's image replaced the placeholder.
    // A later setImage or setImageWithURL makes an earlier load's result be ignored.
    void setImageWithURL(const QUrl &url, const QImage &placeholder = {}, std::function<void(bool ok)> done = {});
    QUrl imageURL() const { return m_url; }

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_mode; }
    void setCornerRadius(qreal radius);

    QSize sizeHint() const override;

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QUrl m_url;
    quint64 m_loadGeneration = 0;
    ContentMode m_mode = ContentMode::ScaleToFill;
    qreal m_cornerRadius = 0;
};
