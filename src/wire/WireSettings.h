#pragma once

#include <QString>

// The build settings both sides read: the request-signing key (which the
// environment's QX_PRIVATE_KEY overrides, so one binary serves another key in
// tests and local runs) and the application version.
class WireSettings
{
public:
    static QString privateKey();
    static QString appVersion();
};
