#ifndef VEKHOST_PNGWRITER_H
#define VEKHOST_PNGWRITER_H

#include <string>

// Whether a file can be written at path, judged before anything runs; false
// with a reason such as "cannot write 'x/y.png': No such file or directory".
bool CanWriteFile(const std::string& path, std::string& error);

// Writes an RGBA image whose bottom row comes first as an 8-bit RGB PNG;
// false with a reason.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba, std::string& error);

#endif
