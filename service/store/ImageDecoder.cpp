#include "ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <jpeglib.h>
#include <png.h>

// Both libraries report a fatal error by a call that must not return: it
// jumps back to the function that started the decoding. Nothing with a
// destructor is made between a setjmp and the end of its function.

namespace {

// CPU time of the calling thread: what a decode costs, whatever else the machine does.
class CpuBudget
{
public:
    explicit CpuBudget(std::chrono::milliseconds budget)
        : m_deadline(now() + std::chrono::duration_cast<std::chrono::nanoseconds>(budget))
    {
    }
    bool spent() const { return now() > m_deadline; }

private:
    static std::chrono::nanoseconds now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    }
    std::chrono::nanoseconds m_deadline;
};

struct JpegError
{
    jpeg_error_mgr manager;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    const ImageDecoder::Limits *limits;
    const CpuBudget *budget;
};

void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// A warning is the library's word for data it could not make sense of and
// replaced (bytes where a marker belongs, a scan that ends early, a file cut
// short): the picture it gives then is not the one sent. Counted, not printed.
void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

// Called between rows and, while a multi-scan file is read in, between
// stretches of each scan.
void jpegProgress(j_common_ptr common)
{
    auto *error = reinterpret_cast<JpegError *>(common->err);
    auto *info = reinterpret_cast<j_decompress_ptr>(common);
    if (error->manager.num_warnings > 0 || info->input_scan_number > error->limits->maxJpegScans
        || error->budget->spent())
        std::longjmp(error->jump, 1);
}

struct PngSource
{
    const QByteArray *data;
    qsizetype offset;
    const CpuBudget *budget;
};

void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (length > png_size_t(source->data->size() - source->offset))
        png_error(png, "image data end early");
    if (source->budget->spent())
        png_error(png, "decode budget spent");
    std::memcpy(out, source->data->constData() + source->offset, length);
    source->offset += qsizetype(length);
}

void pngQuiet(png_structp, png_const_charp) {}

void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

} // namespace

ImageDecoder::Result ImageDecoder::decodeJpeg(const QByteArray &data, const Limits &limits, qsizetype *end)
{
    const CpuBudget budget(limits.cpuBudget);
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegMessage;
    error.progress = {};
    error.progress.progress_monitor = jpegProgress;
    error.limits = &limits;
    error.budget = &budget;
    volatile Result result = Result::Unreadable;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        info.progress = &error.progress;
        info.mem->max_memory_to_use = limits.maxJpegMemory;
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                     static_cast<unsigned long>(data.size()));
        jpeg_read_header(&info, TRUE);
        if (info.image_width == 0 || info.image_height == 0) {
            result = Result::Unreadable;
        } else if (info.image_width > JDIMENSION(limits.maxSide) || info.image_height > JDIMENSION(limits.maxSide)) {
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
            // Reads on to the end marker, warning about anything amiss on the way.
            jpeg_finish_decompress(&info);
            if (whole && error.manager.num_warnings == 0) {
                result = Result::Decoded;
                if (end)
                    *end = data.size() - qsizetype(info.src->bytes_in_buffer);
            }
        }
    }
    jpeg_destroy_decompress(&info);
    return result;
}

ImageDecoder::Result ImageDecoder::decodePng(const QByteArray &data, const Limits &limits, qsizetype *end)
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
    const CpuBudget budget(limits.cpuBudget);
    // The row is the library's memory, held through a volatile pointer, so a
    // jump back finds it to free.
    png_bytep volatile row = nullptr;
    PngSource source{&data, 0, &budget};
    volatile Result result = Result::Unreadable;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, pngRead);
        png_set_user_limits(png, png_uint_32(limits.maxSide), png_uint_32(limits.maxSide));
        // Only the pixels matter: text (compressed text can grow a
        // thousandfold), colour profiles and every other ancillary chunk are
        // skipped with no more than their checksum read, and no chunk gets
        // more than a little of the library's memory.
        static const png_byte skipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skipped, int(sizeof skipped / 5));
        png_set_chunk_cache_max(png, 64);
        png_set_chunk_malloc_max(png, 256 * 1024);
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
        if (width > png_uint_32(limits.maxSide) || height > png_uint_32(limits.maxSide)) {
            result = Result::TooLarge;
        } else {
            png_read_info(png, info);
            const int passes = png_set_interlace_handling(png);
            png_read_update_info(png, info);
            row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
            const png_uint_32 rows = png_get_image_height(png, info);
            for (int pass = 0; pass < passes; ++pass) {
                for (png_uint_32 y = 0; y < rows; ++y) {
                    png_read_row(png, row, nullptr);
                    if ((y & 63) == 0 && budget.spent())
                        png_error(png, "decode budget spent");
                }
            }
            // Through the chunks after the pixels, whose checksums are checked too.
            png_read_end(png, nullptr);
            result = Result::Decoded;
            if (end)
                *end = source.offset;
        }
    }
    if (row)
        png_free(png, row);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}
