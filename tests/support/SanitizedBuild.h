#pragma once

// Whether this build runs under the sanitizers, where the service does the
// same work several times slower. A test that holds the service to a time
// the member would wait gives the instrumented build more of it; the build
// as it ships keeps the time itself.
#ifdef QX_SANITIZED_BUILD
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// What a member would wait `shippedMs` for in the build as it ships.
inline constexpr int memberWaitMs(int shippedMs)
{
    return kSanitizedBuild ? shippedMs * 5 / 2 : shippedMs;
}
