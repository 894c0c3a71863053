#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

class ImageView;

// The member's avatar as the service names it ("headImg", a path below the
// server root) and as the screens show it.
class Avatar
{
public:
    // The server root joined with the path; empty for no avatar.
    static QUrl url(const QString &headImg);
    // No avatar: the placeholder "default_header". Otherwise the image at the
    // address, with `shown` (the placeholder when null) until it has loaded.
    static void show(ImageView *view, const QString &headImg, const QImage &shown = {});

    Avatar() = delete;
};
