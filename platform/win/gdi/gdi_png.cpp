/*
 * Moves images between PNG files and plain rows of 32-bit pixels with no padding. Reading lets
 * Cairo decode the file, checks the size, then copies row by row while turning premultiplied
 * colours back to plain ones. Writing copies the rows into a Cairo image and streams its PNG
 * encoding into the file that ReplaceDiskFile hands over.
 */
#include "gdi_png.h"

#include "platform/win/files/file_replace.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A short write becomes a Cairo error, which makes the encoding, and so the whole save, report
// failure.
cairo_status_t WriteToStream(void* stream, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(stream)) == length ? CAIRO_STATUS_SUCCESS
                                                                                     : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool ReadPngFile(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels, int64_t maxPixels) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    int w = ok ? cairo_image_surface_get_width(image) : 0, h = ok ? cairo_image_surface_get_height(image) : 0;
    // The product is taken in 64 bits, since two large int sides could overflow before the
    // comparison.
    ok = ok && w > 0 && h > 0 && static_cast<int64_t>(w) * h <= maxPixels;
    if (ok) {
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        int stride = cairo_image_surface_get_stride(image);
        bool alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
        pixels.assign(static_cast<size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                uint32_t p = row[x];
                uint32_t a = p >> 24;
                // Zero alpha is left out because the division below would fail; full alpha needs
                // no change.
                if (alpha && a != 0 && a != 0xFF) {
                    // Cairo keeps colours premultiplied by alpha.
                    auto un = [&](int shift) { return std::min<uint32_t>((((p >> shift) & 0xFF) * 255 + a / 2) / a, 255) << shift; };
                    // With alpha 128 a stored channel of 64 becomes (64 * 255 + 64) / 128 = 128.
                    // The cap at 255 keeps a channel from spilling into its neighbour.
                    p = un(16) | un(8) | un(0);
                }
                pixels[static_cast<size_t>(y) * w + x] = p & 0xFFFFFF;
            }
        }
        // The outputs change only on success; a failed read leaves the caller's values alone.
        width = w;
        height = h;
    }
    cairo_surface_destroy(image);
    return ok;
}

bool WritePngFile(const std::string& path, int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels) return false;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        int stride = cairo_image_surface_get_stride(image);
        // Copied row by row because Cairo chooses its own stride, while the source rows lie width
        // pixels apart.
        for (int y = 0; y < height; ++y)
            std::memcpy(data + static_cast<size_t>(y) * stride, pixels + static_cast<size_t>(y) * width, width * 4u);
        cairo_surface_mark_dirty(image);
        ok = ReplaceDiskFile(path, [image](std::FILE* to) {
            return cairo_surface_write_to_png_stream(image, WriteToStream, to) == CAIRO_STATUS_SUCCESS;
        });
    }
    cairo_surface_destroy(image);
    return ok;
}
