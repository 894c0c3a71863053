/*
 * Builds a transport through the network module's factory entry, or returns null without one.
 */
#include "HttpTransport.h"

#include "NetworkModule.h"

HttpTransport *HttpTransport::create(QObject *parent)
{
    const auto factory = NetworkModule::entry<HttpTransportFactory>(kHttpTransportEntry);
    return factory ? factory(parent) : nullptr;
}
