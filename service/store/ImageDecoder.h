#pragma once

#include <QByteArray>

#include <chrono>

// Decodes every pixel of an uploaded JPEG or PNG image row by row with the
// system's libjpeg and libpng, holding one row at a time, so the service needs
// no GUI module to tell a picture from bytes that only start like one.
//
// An upload is anyone's bytes, so a decode is bounded: a side over the limit
// is refused before any pixel is read, a JPEG may have only so many scans and
// so much of the library's memory, a PNG's text and other ancillary chunks
// are skipped unread, and each decode has a budget of its thread's CPU time.
class ImageDecoder
{
public:
    enum class Result {
        Decoded,    // the whole image decoded
        Unreadable, // not an image of its format, pixels that do not decode, or over a bound
        TooLarge,   // a side over the limit (nothing decoded)
    };

    struct Limits
    {
        int maxSide = 4096;
        // A camera or an editor writes about ten scans; each further scan
        // costs a pass over every coefficient of the picture.
        int maxJpegScans = 100;
        // The library's working memory for one JPEG (a progressive picture
        // keeps every coefficient: 96 MiB at 4096 by 4096 in full colour).
        long maxJpegMemory = 128L * 1024 * 1024;
        std::chrono::milliseconds cpuBudget{1500};
    };

    // `end`, when decoded: the length of the picture itself, up to and with its
    // end marker (JPEG) or last chunk (PNG); whatever follows is not the picture.
    static Result decodeJpeg(const QByteArray &data, const Limits &limits, qsizetype *end = nullptr);
    static Result decodePng(const QByteArray &data, const Limits &limits, qsizetype *end = nullptr);
};
