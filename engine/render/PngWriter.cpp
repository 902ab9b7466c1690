/*
 * Encodes RGBA pixels as a PNG in memory through libpng.
 */
#include "engine/render/PngWriter.h"

#include <png.h>

namespace engine {

std::vector<uint8_t> EncodePng(const std::vector<Color32>& px, int width, int height) {
    std::vector<uint8_t> out;
    // The product is computed in size_t, so large sizes don't overflow int; a 4 by 3 picture needs
    // exactly 12 pixels.
    if (width <= 0 || height <= 0 || px.size() != size_t(width) * height) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to here, which then frees its structures and returns
    // an empty result instead of a partial file.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first, so a picture of height 3 is written as rows 2, 1, 0.
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&px[size_t(y) * width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace engine
