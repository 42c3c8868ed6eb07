/*
 * Decodes a PNG through libpng's simplified API into packed RGB bytes, then finds the box around
 * the pixels that pass a fixed red threshold. IsRed indexes the buffer without a range check, so
 * its coordinates must lie inside the picture.
 */
#include "pngread.h"

#include <png.h>

#include <algorithm>

bool CImage::IsRed(int x, int y) const
{
    const unsigned char* p = At(x, y);
    return p[0] > 180 && p[1] < 80 && p[2] < 80;
}

bool ReadPng(const std::string& path, CImage& image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    // The size follows from the format set above: a 4 x 2 picture takes 4 * 2 * 3 = 24 bytes.
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr))
    {
        png_image_free(&png);
        return false;
    }
    return true;
}

CRedArea FindRed(const CImage& image)
{
    CRedArea area;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
        {
            if (!image.IsRed(x, y))
                continue;
            if (area.count++ == 0)
            {
                // The first hit seeds the box, as the default zeros would hold the minima at the
                // corner.
                area.minX = area.maxX = x;
                area.minY = area.maxY = y;
            }
            area.minX = std::min(area.minX, x);
            area.maxX = std::max(area.maxX, x);
            area.minY = std::min(area.minY, y);
            area.maxY = std::max(area.maxY, y);
        }
    return area;
}
