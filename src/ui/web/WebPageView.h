#pragma once

#include <functional>
#include <QUrl>
#include <QWidget>

// The embedded web view of the web page screen. The web engine behind it
// lives in a module of its own (qx_webengine) that is loaded when the first
// web page opens, so starting the program pays nothing for it.
class WebPageView : public QWidget
{
public:
    using QWidget::QWidget;
    ~WebPageView() override = default;

    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;

    // Called when a load ends, with whether it succeeded.
    std::function<void(bool ok)> onLoadFinished;
};

// Name of the module's factory: WebPageView *(QWidget *parent).
#define QX_WEB_PAGE_VIEW_FACTORY "qx_create_web_page_view"
