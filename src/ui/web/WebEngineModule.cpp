#include "WebEngineModule.h"

#include "WebPageView.h"

#include <QCoreApplication>
#include <QOpenGLContext>

// Qt's global share context, which the web engine needs before it starts.
// Exported by Qt GUI; Qt::AA_ShareOpenGLContexts makes the application
// create it at once, which costs a GL context at every start.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

#ifndef QX_WEBENGINE_MODULE_BUILD_PATH
#define QX_WEBENGINE_MODULE_BUILD_PATH ""
#endif

LoadableModule &WebEngineModule::module()
{
    static LoadableModule m("libqx_webengine.so", "QX_WEBENGINE_MODULE", QX_WEBENGINE_MODULE_BUILD_PATH);
    return m;
}

namespace {
using Factory = WebPageView *(*)(QWidget *);

// The web engine renders through a context shared with Qt's global share
// context and refuses to start without one. It is made here, before the
// engine loads and before any other GL context exists, which is what
// Qt::AA_ShareOpenGLContexts would do at application start-up.
void ensureGlobalShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    // Without GL (the offscreen platform) creation fails and the engine
    // draws in software; it still needs the context object.
    context->create();
    qt_gl_set_global_share_context(context);
}
} // namespace

WebPageView *WebEngineModule::createView(QWidget *parent)
{
    static Factory factory = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        ensureGlobalShareContext();
        factory = reinterpret_cast<Factory>(module().resolve(QX_WEB_PAGE_VIEW_FACTORY));
    }
    return factory ? factory(parent) : nullptr;
}
