#pragma once

#include "LoadableModule.h"

#include <QFunctionPointer>

// Qt Network and Qt WebSockets, with everything they bring (TLS, Kerberos,
// proxies), live in a module of their own, libqx_network.so, loaded the first
// time the client needs the network, or just after the first screen is
// painted: starting the client maps neither. The module only carries bytes
// (HttpTransport, WebSocketChannel, ReachabilitySource, DiskCache); what the
// client says and keeps stays here, so the module holds no state of its own.
class NetworkModule
{
public:
    // The module, looked for where QX_NETWORK_MODULE points (alone when set),
    // else beside the executable, then in the build tree.
    static LoadableModule &module();
    // Loads the module once; false (and the reason in module().errorString(),
    // told once as a warning) when it cannot be found or loaded, and then
    // every request fails.
    static bool load();

    // The module's entry `symbol` (one of the kEntry names), loading it first.
    template <typename Function>
    static Function entry(const char *symbol)
    {
        return reinterpret_cast<Function>(resolve(symbol));
    }

private:
    static QFunctionPointer resolve(const char *symbol);
};
