/*
 * Loads the web engine plug-in library lazily, once per process, and makes web views through a
 * factory function the library exports. The state lives in a function-local static, so the search
 * runs only on the first createView. Later calls reuse the factory or return null at once.
 */
#include "QXWebEngineModule.h"

#include "QXWebPageView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {
using Factory = QXWebPageView *(*)(QWidget *);

struct ModuleState
{
    QLibrary library;
    Factory factory = nullptr;
    bool tried = false;
    QString error;
};

ModuleState &state()
{
    // Function-local static: built on first use and kept for the life of the process.
    static ModuleState s;
    return s;
}

const char *moduleFileName()
{
    return "libqx_webengine.so";
}
} // namespace

QStringList QXWebEngineModule::searchPaths()
{
    QStringList paths;
    const QString fromEnv = qEnvironmentVariable("QX_WEBENGINE_MODULE");
    // An explicit path from the environment is tried before the default locations.
    if (!fromEnv.isEmpty())
        paths << fromEnv;
    paths << QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(moduleFileName());
#ifdef QX_WEBENGINE_MODULE_BUILD_PATH
    paths << QStringLiteral(QX_WEBENGINE_MODULE_BUILD_PATH);
#endif
    return paths;
}

bool QXWebEngineModule::isLoaded()
{
    return state().factory != nullptr;
}

QString QXWebEngineModule::errorString()
{
    return state().error;
}

QXWebPageView *QXWebEngineModule::createView(QWidget *parent)
{
    ModuleState &s = state();
    if (!s.tried) {
        // This is set before searching, so a failed search is never retried; a module installed
        // later is picked up only after a restart.
        s.tried = true;
        for (const QString &path : searchPaths()) {
            if (!QFileInfo::exists(path))
                continue;
            s.library.setFileName(path);
            // Keeps the library loaded even after the QLibrary object lets go of it, since the
            // views its factory makes run its code.
            s.library.setLoadHints(QLibrary::PreventUnloadHint);
            if (!s.library.load()) {
                s.error = s.library.errorString();
                // A load failure is recorded, but the next path is still tried; the last error
                // seen is the one kept.
                continue;
            }
            s.factory = reinterpret_cast<Factory>(s.library.resolve(QX_WEB_PAGE_VIEW_FACTORY));
            if (s.factory)
                break;
            s.error = s.library.errorString();
        }
        // This message is used only when no error was recorded, that is, when no candidate path
        // existed.
        if (!s.factory && s.error.isEmpty())
            s.error = QStringLiteral("web engine module not found in: ") + searchPaths().join(QStringLiteral(", "));
    }
    // Null when no module was found; errorString() tells why.
    return s.factory ? s.factory(parent) : nullptr;
}
