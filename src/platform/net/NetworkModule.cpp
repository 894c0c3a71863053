/*
 * Finds and loads the network module lazily through one shared LoadableModule, and looks up its
 * entries by name; each resolve calls load first, so a module that will not load yields null
 * entries.
 */
#include "NetworkModule.h"

#include <QtGlobal>

#ifndef QX_NETWORK_MODULE_BUILD_PATH
#define QX_NETWORK_MODULE_BUILD_PATH ""
#endif

LoadableModule &NetworkModule::module()
{
    static LoadableModule m("libqx_network.so", "QX_NETWORK_MODULE", QX_NETWORK_MODULE_BUILD_PATH);
    return m;
}

bool NetworkModule::load()
{
    LoadableModule &m = module();
    // Shared across calls, so a module that keeps failing is reported once, not on every request.
    static bool warned = false;
    const bool loaded = m.load();
    if (!loaded && !warned) {
        warned = true;
        qWarning("network module: %s", qPrintable(m.errorString()));
    }
    return loaded;
}

QFunctionPointer NetworkModule::resolve(const char *symbol)
{
    if (!load())
        return nullptr;
    return module().resolve(symbol);
}
