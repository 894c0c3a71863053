#pragma once

// How the client's allocator hands out memory, set once at the start of main().
class ProcessMemory
{
public:
    // By default every block from 128 KiB up (a reply body, its decoded
    // document, the array of a long list) gets fresh pages of its own, mapped
    // and faulted in page by page on each use and unmapped when freed; and
    // free memory at the top of the heap goes back to the system at once. A
    // long list arriving then spends more time faulting pages in than
    // decoding. Blocks up to a few MiB come from the heap instead, which keeps
    // some free memory for the next ones. Large images still get their own.
    static void keepBuffersOnTheHeap();
};
