/*
 * Shows a URL in a WebPageView that webView() obtains from WebEngineModule on its first call.
 * viewDidLoad starts the load and the progress HUD; the view's onLoadFinished callback, or leaving
 * the screen, dismisses the HUD. If the module cannot produce a view, m_moduleMissing stops any
 * further attempt and the screen stays a blank white page.
 */
#include "VLMXWebViewController.h"

#include "NavigationController.h"
#include "ProgressHUD.h"
#include "QXConfig.h"
#include "WebEngineModule.h"
#include "WebPageView.h"

#include <QCoreApplication>
#include <QPalette>
#include <QResizeEvent>

#include <unistd.h>

VLMXWebViewController::VLMXWebViewController(const QUrl &url, QWidget *parent)
    : ViewController(parent)
    , m_url(url)
{
    setObjectName(QStringLiteral("webPageScreen"));
}

QUrl VLMXWebViewController::articleURL(qint64 articleId)
{
    // The id is appended after the service root: root R and id 42 give R followed by
    // "artical/shareArticle?articleId=42", so the root has to end with its own slash.
    return QUrl(QStringLiteral("%1artical/shareArticle?articleId=%2").arg(QXConfig::serviceRoot()).arg(articleId));
}

void VLMXWebViewController::prepareProcess()
{
    // Set only for an effective root user, and never over a value already in the environment.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

WebPageView *VLMXWebViewController::webView()
{
    if (!m_webView && !m_moduleMissing) {
        m_webView = WebEngineModule::createView(this);
        if (!m_webView) {
            m_moduleMissing = true;
            qWarning("web page screen: %s", qPrintable(WebEngineModule::module().errorString()));
            return nullptr;
        }
        m_webView->setObjectName(QStringLiteral("webView"));
        m_webView->setGeometry(rect());
        // The callback holds a QPointer, so a load that finishes after this controller is gone
        // does nothing.
        QPointer<VLMXWebViewController> self(this);
        m_webView->onLoadFinished = [self](bool ok) {
            if (self)
                self->loadFinished(ok);
        };
    }
    return m_webView;
}

bool VLMXWebViewController::hasWebView() const
{
    return !m_webView.isNull();
}

void VLMXWebViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    WebPageView *view = webView();
    if (!view)
        return;
    view->show();
    view->load(m_url);
    ProgressHUD::show();
}

void VLMXWebViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void VLMXWebViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    ProgressHUD::dismiss();
}

void VLMXWebViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_webView)
        m_webView->setGeometry(rect());
}

void VLMXWebViewController::loadFinished(bool ok)
{
    Q_UNUSED(ok) // a page that fails shows no message of its own
    ProgressHUD::dismiss();
}
