#include "NetworkModule.h"

#include "LoadableModule.h"

#include <QtGlobal>

namespace {
LoadableModule &networkModule()
{
#ifdef QX_NETWORK_MODULE_BUILD_PATH
    static LoadableModule m("libqx_network.so", "QX_NETWORK_MODULE", QStringLiteral(QX_NETWORK_MODULE_BUILD_PATH));
#else
    static LoadableModule m("libqx_network.so", "QX_NETWORK_MODULE", QString());
#endif
    return m;
}
} // namespace

bool NetworkModule::load()
{
    LoadableModule &m = networkModule();
    static bool warned = false;
    const bool loaded = m.load();
    if (!loaded && !warned) {
        warned = true;
        qWarning("network module: %s", qPrintable(m.errorString()));
    }
    return loaded;
}

bool NetworkModule::isLoaded()
{
    return networkModule().isLoaded();
}

QString NetworkModule::errorString()
{
    return networkModule().errorString();
}

QStringList NetworkModule::searchPaths()
{
    return networkModule().searchPaths();
}

QFunctionPointer NetworkModule::resolve(const char *symbol)
{
    if (!load())
        return nullptr;
    return networkModule().resolve(symbol);
}
