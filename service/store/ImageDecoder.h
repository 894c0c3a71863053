#pragma once

#include <QByteArray>

// Decodes every pixel of an uploaded JPEG or PNG image row by row with the
// system's libjpeg and libpng, holding one row at a time, so the service needs
// no GUI module to tell a picture from bytes that only start like one.
class ImageDecoder
{
public:
    enum class Result {
        Decoded,    // the whole image decoded
        Unreadable, // not an image of its format, or pixels that do not decode
        TooLarge,   // a side over the limit (nothing decoded)
    };

    static Result decodeJpeg(const QByteArray &data, int maxSide);
    static Result decodePng(const QByteArray &data, int maxSide);
};
