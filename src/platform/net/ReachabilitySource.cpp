/*
 * Makes a reachability source through the network module's factory entry, or null when that entry
 * cannot be resolved.
 */
#include "ReachabilitySource.h"

#include "NetworkModule.h"

ReachabilitySource *ReachabilitySource::create(QObject *parent)
{
    const auto factory = NetworkModule::entry<ReachabilitySourceFactory>(kReachabilitySourceEntry);
    return factory ? factory(parent) : nullptr;
}
