#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QUrl>

class WebPageView;

// One web page of the service, mostly an article, in an embedded web view,
// with the progress overlay while it loads. The web engine is loaded and
// started only when the first such screen loads its view.
class VLMXWebViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VLMXWebViewController(const QUrl &url, QWidget *parent = nullptr);

    // The service's article page with this id.
    static QUrl articleURL(qint64 articleId);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }

    // Made on first use, filling the screen; null when the web engine
    // module cannot be loaded.
    WebPageView *webView();
    bool hasWebView() const;

    // Before the QApplication exists: what the web engine needs from the
    // process environment (no Chromium sandbox when running as root, where
    // it cannot start). The GL share context it also needs is made only when
    // the first web page opens (WebEngineModule).
    static void prepareProcess();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadFinished(bool ok);

    QUrl m_url;
    QPointer<WebPageView> m_webView;
    bool m_moduleMissing = false;
};
