#ifndef VEKHOST_TEST_PNGWRITE_H
#define VEKHOST_TEST_PNGWRITE_H

#include <string>

#include "pngread.h"

// Writes a picture as an 8-bit RGB PNG (a screenshot kept for the docs).
bool WritePngImage(const std::string& path, const CImage& image);

#endif
