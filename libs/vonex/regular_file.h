#ifndef VONEX_REGULAR_FILE_H
#define VONEX_REGULAR_FILE_H

#include <sys/stat.h>

// Opens path for reading when it is a regular file after links. The file is
// looked at before it is opened, so that a FIFO or a device is never opened
// at all, unless listedRegular says that a folder's listing just named it a
// regular file (not a link); the open does not block either, and the file
// opened must be the one looked at (a regular file, when it was listed).
// The descriptor (close-on-exec), with opened filled; -1 with notRegular
// set when the path names something else, -1 with notRegular clear when it
// cannot be looked at or opened.
int Vnx_OpenRegularFile(const char* path, bool listedRegular, struct stat& opened, bool& notRegular);

#endif
