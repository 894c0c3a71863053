/*
 * Provides the exported factory qx_create_web_page_view for the WebPageView interface. It builds a
 * QWebEngineView with a cover widget in the page's background colour stacked above it. After a
 * loadFinished, the view's focus proxy is watched as the engine's surface; its next paint, or a
 * 300 ms timer, hides the cover. Certificate errors go to WebCertificatePolicy and load results go
 * to onLoadFinished.
 */
#include "WebCertificatePolicy.h"
#include "WebPageView.h"

#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

// Fails the build if the policy's constant and the engine's enum value differ, since shouldAccept
// compares the raw error type.
static_assert(WebCertificatePolicy::kCertificateAuthorityInvalid
                  == QWebEngineCertificateError::CertificateAuthorityInvalid,
              "the policy's error code must be the web engine's");

namespace {

// Accepts or rejects synchronously, by the policy.
void handleCertificateError(const QWebEngineCertificateError &error)
{
    QWebEngineCertificateError copy = error;
    // Errors the engine marks as not overridable are rejected without asking the policy.
    if (copy.isOverridable()
        && WebCertificatePolicy::shouldAccept(copy.type(), copy.certificateChain(), copy.url().host()))
        copy.acceptCertificate();
    else
        copy.rejectCertificate();
}

class WebEnginePageView : public WebPageView
{
public:
    explicit WebEnginePageView(QWidget *parent)
        : WebPageView(parent)
        , m_view(new QWebEngineView(this))
        , m_cover(new QWidget(this))
    {
        m_view->setObjectName(QStringLiteral("webEngineView"));
        QObject::connect(m_view->page(), &QWebEnginePage::certificateError, m_view, &handleCertificateError);
        QObject::connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
            // The first load's frame is on its way: the cover goes with the
            // engine's first paint, or a moment later at the latest.
            m_loaded = true;
            // Runs on every load finish, but watchSurface returns at once while a surface is held,
            // and uncover only hides a cover that is still visible.
            watchSurface();
            QTimer::singleShot(kLatestUncover, this, [this] { uncover(); });
            if (onLoadFinished)
                onLoadFinished(ok);
        });
        // Until the engine has drawn, its surface is black: the page's own
        // background stands in front of it.
        m_cover->setObjectName(QStringLiteral("webPageCover"));
        QPalette palette = m_cover->palette();
        palette.setColor(QPalette::Window, m_view->page()->backgroundColor());
        m_cover->setPalette(palette);
        m_cover->setAutoFillBackground(true);
        m_cover->raise();
    }

    void load(const QUrl &url) override { m_view->load(url); }
    QUrl url() const override { return m_view->url(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        WebPageView::resizeEvent(event);
        m_view->setGeometry(rect());
        m_cover->setGeometry(rect());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Paints before the first loadFinished are ignored; after it, the hide runs as a queued
        // call rather than inside the surface's own paint event.
        if (m_loaded && watched == m_surface && event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { uncover(); });
        return WebPageView::eventFilter(watched, event);
    }

private:
    static constexpr int kLatestUncover = 300;

    // The engine's drawing surface, made with the page's first rendering.
    void watchSurface()
    {
        if (m_surface || !m_view)
            return;
        // The focus proxy is taken as the drawing surface; while there is none, nothing is watched
        // and only the timer uncovers, until a later load finds one.
        if (QWidget *surface = m_view->focusProxy()) {
            m_surface = surface;
            surface->installEventFilter(this);
        }
    }

    void uncover()
    {
        if (m_cover->isVisible())
            m_cover->hide();
    }

    QWebEngineView *m_view;
    QWidget *m_cover;
    QPointer<QWidget> m_surface;
    bool m_loaded = false;
};

} // namespace

extern "C" Q_DECL_EXPORT WebPageView *qx_create_web_page_view(QWidget *parent)
{
    return new WebEnginePageView(parent);
}
