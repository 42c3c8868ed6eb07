#ifndef VEKHOST_PNGWRITER_H
#define VEKHOST_PNGWRITER_H

#include <stdio.h>

#include <functional>
#include <string>

// Whether a file can be written at path, judged before anything runs; false
// with a reason such as "cannot write 'x/y.png': No such file or directory".
bool CanWriteFile(const std::string& path, std::string& error);

// Writes a file whole or not at all: encode writes it into a fresh file
// beside path (false, with errno's value in its int when the system said
// why), which is flushed to the disk and renamed over path; a failure, or
// a signal that ends the run, leaves no part of it and the file that was
// there as it was. Links at path are followed. False with a reason such as
// "cannot write 'a.csv': No space left on device".
bool WriteFileAside(const std::string& path, const std::function<bool(FILE*, int&)>& encode, std::string& error);

// Writes an RGBA image whose bottom row comes first as an 8-bit RGB PNG;
// false with a reason.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba, std::string& error);

#endif
