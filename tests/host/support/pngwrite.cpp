/*
 * Streams the rows of a CImage to a file through libpng, whose errors jump back to the setjmp and
 * make the result false.
 */
#include "pngwrite.h"

#include <png.h>
#include <stdio.h>

bool WritePngImage(const std::string& path, const CImage& image)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && !setjmp(png_jmpbuf(png));
    if (ok)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; y++)
            png_write_row(png, image.At(0, y));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // The close comes first so that it happens after a failed write too; an error while flushing
    // the last bytes also counts as failure.
    return fclose(file) == 0 && ok;
}
