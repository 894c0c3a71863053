/*
 * Provides the exported factory qx_create_web_page_view, which returns a QXWebPageView wrapping a
 * QWebEngineView that fills it. Certificate errors from the page go to QXWebCertificatePolicy. The
 * view's loadFinished is passed on to the inherited onLoadFinished callback when one is set.
 */
#include "QXWebCertificatePolicy.h"
#include "QXWebPageView.h"

#include <QResizeEvent>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

// Fails the build if the policy's constant and the engine's enum value differ, since shouldAccept
// compares the raw error type against it.
static_assert(QXWebCertificatePolicy::kCertificateAuthorityInvalid
                  == QWebEngineCertificateError::CertificateAuthorityInvalid,
              "the policy's error code must be the web engine's");

namespace {

// Accepts or rejects synchronously, by the policy.
void handleCertificateError(const QWebEngineCertificateError &error)
{
    QWebEngineCertificateError copy = error;
    // Errors the engine marks as not overridable are rejected without asking the policy.
    if (copy.isOverridable()
        && QXWebCertificatePolicy::shouldAccept(copy.type(), copy.certificateChain(), copy.url().host()))
        copy.acceptCertificate();
    else
        copy.rejectCertificate();
}

class QXWebEnginePageView : public QXWebPageView
{
public:
    explicit QXWebEnginePageView(QWidget *parent)
        : QXWebPageView(parent)
        , m_view(new QWebEngineView(this))
    {
        m_view->setObjectName(QStringLiteral("webEngineView"));
        // Connected with m_view as context, so the handler is disconnected when the view goes.
        QObject::connect(m_view->page(), &QWebEnginePage::certificateError, m_view, &handleCertificateError);
        QObject::connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (onLoadFinished)
                onLoadFinished(ok);
        });
    }

    void load(const QUrl &url) override { m_view->load(url); }
    QUrl url() const override { return m_view->url(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QXWebPageView::resizeEvent(event);
        m_view->setGeometry(rect());
    }

private:
    QWebEngineView *m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT QXWebPageView *qx_create_web_page_view(QWidget *parent)
{
    return new QXWebEnginePageView(parent);
}
