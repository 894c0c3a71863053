/*
 * Makes a channel through the network module's factory entry, or null when it cannot be resolved.
 */
#include "WebSocketChannel.h"

#include "NetworkModule.h"

WebSocketChannel *WebSocketChannel::create(QObject *parent)
{
    const auto factory = NetworkModule::entry<WebSocketChannelFactory>(kWebSocketChannelEntry);
    return factory ? factory(parent) : nullptr;
}
