#ifndef VEKHOST_TEST_PNGREAD_H
#define VEKHOST_TEST_PNGREAD_H

#include <string>
#include <vector>

// An 8-bit RGB picture, top row first.
struct CImage
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
    bool IsRed(int x, int y) const;
};

// The box around the red pixels of a picture.
struct CRedArea
{
    size_t count = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

bool ReadPng(const std::string& path, CImage& image);
CRedArea FindRed(const CImage& image);

#endif
