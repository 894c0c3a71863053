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

// What the service may grow by where it would grow by `shippedBytes` in the
// build as it ships: the sanitizers keep freed blocks in quarantine for a
// while and add their shadow memory and red zones to what is in use.
inline constexpr long long memoryAllowance(long long shippedBytes)
{
    return kSanitizedBuild ? shippedBytes * 2 : shippedBytes;
}

// What a wait of `quietMs` on a quiet machine is given where it depends on
// the machine's load: media played and recorded in real time by helper
// threads and a sound server, which a run beside other jobs on two busy
// cores starves. Every build gets the headroom the sanitized build gets for
// its own slowness, and the sanitized build both.
inline constexpr int loadedMachineWaitMs(int quietMs)
{
    return memberWaitMs(quietMs * 5 / 2);
}
