#include "ProcessMemory.h"

#include <malloc.h>

void ProcessMemory::keepBuffersOnTheHeap()
{
#ifdef __GLIBC__
    constexpr int kOwnMappingFrom = 4 * 1024 * 1024;
    // Twice the threshold, as the allocator's own adaptive setting keeps it.
    constexpr int kKeptFree = 2 * kOwnMappingFrom;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
#endif
}
