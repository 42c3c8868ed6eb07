#ifndef VEKHOST_VIEWFILES_H
#define VEKHOST_VIEWFILES_H

#include <string>

// The folder part of a path with its trailing '/', or "" for a bare name.
std::string FolderOf(const std::string& path);
// The part after the last '/'.
std::string BaseName(const std::string& path);

// Where S writes the picture of a view: beside the recording (else in the
// current folder), named after it and the view, with the first number that
// names no file yet, such as /maps/run-3d-1.png for /maps/run.vyr_3.dat.
std::string PicturePath(const std::string& recording, const char* viewTag);

#endif
