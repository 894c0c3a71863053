#include "WebEngineModule.h"

#include "WebPageView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's global share context, which the web engine needs before it starts.
// Exported by Qt GUI; Qt::AA_ShareOpenGLContexts makes the application
// create it at once, which costs a GL context at every start.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {
using Factory = WebPageView *(*)(QWidget *);

struct ModuleState
{
    QLibrary library;
    Factory factory = nullptr;
    bool tried = false;
    QString error;
};

ModuleState &state()
{
    static ModuleState s;
    return s;
}

const char *moduleFileName()
{
    return "libqx_webengine.so";
}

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

QStringList WebEngineModule::searchPaths()
{
    QStringList paths;
    const QString fromEnv = qEnvironmentVariable("QX_WEBENGINE_MODULE");
    if (!fromEnv.isEmpty())
        paths << fromEnv;
    paths << QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(moduleFileName());
#ifdef QX_WEBENGINE_MODULE_BUILD_PATH
    paths << QStringLiteral(QX_WEBENGINE_MODULE_BUILD_PATH);
#endif
    return paths;
}

bool WebEngineModule::isLoaded()
{
    return state().factory != nullptr;
}

QString WebEngineModule::errorString()
{
    return state().error;
}

WebPageView *WebEngineModule::createView(QWidget *parent)
{
    ModuleState &s = state();
    if (!s.tried) {
        s.tried = true;
        ensureGlobalShareContext();
        for (const QString &path : searchPaths()) {
            if (!QFileInfo::exists(path))
                continue;
            s.library.setFileName(path);
            s.library.setLoadHints(QLibrary::PreventUnloadHint);
            if (!s.library.load()) {
                s.error = s.library.errorString();
                continue;
            }
            s.factory = reinterpret_cast<Factory>(s.library.resolve(QX_WEB_PAGE_VIEW_FACTORY));
            if (s.factory)
                break;
            s.error = s.library.errorString();
        }
        if (!s.factory && s.error.isEmpty())
            s.error = QStringLiteral("web engine module not found in: ") + searchPaths().join(QStringLiteral(", "));
    }
    return s.factory ? s.factory(parent) : nullptr;
}
