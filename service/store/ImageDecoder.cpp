#include "ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

// Both libraries report a fatal error by a call that must not return: it
// jumps back to the function that started the decoding. Nothing with a
// destructor is made between a setjmp and the end of its function.

namespace {

struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// Warnings (a stray byte before a marker, say) are not failures, and the
// library's own printing to stderr would only fill the service's log.
void jpegQuiet(j_common_ptr, int) {}

struct PngSource
{
    const QByteArray *data;
    qsizetype offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (length > png_size_t(source->data->size() - source->offset))
        png_error(png, "image data end early");
    std::memcpy(out, source->data->constData() + source->offset, length);
    source->offset += qsizetype(length);
}

void pngQuiet(png_structp, png_const_charp) {}

void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

} // namespace

ImageDecoder::Result ImageDecoder::decodeJpeg(const QByteArray &data, int maxSide)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    volatile Result result = Result::Unreadable;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                     static_cast<unsigned long>(data.size()));
        jpeg_read_header(&info, TRUE);
        if (info.image_width == 0 || info.image_height == 0) {
            result = Result::Unreadable;
        } else if (info.image_width > JDIMENSION(maxSide) || info.image_height > JDIMENSION(maxSide)) {
            result = Result::TooLarge;
        } else {
            jpeg_start_decompress(&info);
            const JDIMENSION stride = info.output_width * JDIMENSION(info.output_components);
            // Freed with the decompressor, on every path.
            JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, stride, 1);
            while (info.output_scanline < info.output_height) {
                if (jpeg_read_scanlines(&info, row, 1) != 1)
                    break;
            }
            const bool whole = info.output_scanline == info.output_height;
            jpeg_finish_decompress(&info);
            result = whole ? Result::Decoded : Result::Unreadable;
        }
    }
    jpeg_destroy_decompress(&info);
    return result;
}

ImageDecoder::Result ImageDecoder::decodePng(const QByteArray &data, int maxSide)
{
    if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0, 8) != 0)
        return Result::Unreadable;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png)
        return Result::Unreadable;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Result::Unreadable;
    }
    // The row is the library's memory, held through a volatile pointer, so a
    // jump back finds it to free.
    png_bytep volatile row = nullptr;
    PngSource source{&data, 0};
    volatile Result result = Result::Unreadable;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, pngRead);
        png_set_user_limits(png, png_uint_32(maxSide), png_uint_32(maxSide));
        // The header is read apart: a side over the limit is told from a broken file.
        png_uint_32 width = 0, height = 0;
        {
            png_byte header[24];
            if (data.size() >= 24) {
                std::memcpy(header, data.constData(), sizeof header);
                width = png_get_uint_32(header + 16);
                height = png_get_uint_32(header + 20);
            }
        }
        if (width > png_uint_32(maxSide) || height > png_uint_32(maxSide)) {
            result = Result::TooLarge;
        } else {
            png_read_info(png, info);
            const int passes = png_set_interlace_handling(png);
            png_read_update_info(png, info);
            row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
            const png_uint_32 rows = png_get_image_height(png, info);
            for (int pass = 0; pass < passes; ++pass) {
                for (png_uint_32 y = 0; y < rows; ++y)
                    png_read_row(png, row, nullptr);
            }
            // Through the chunks after the pixels, whose checksums are checked too.
            png_read_end(png, nullptr);
            result = Result::Decoded;
        }
    }
    if (row)
        png_free(png, row);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}
