#ifndef VEKHOST_FFMPEGLOAD_H
#define VEKHOST_FFMPEGLOAD_H

#include <string>

// Opens FFmpeg's libraries, which the host opens only when it writes a video
// or a GIF (see lazylibrary.h); false with a one-line reason.
bool LoadEncoders(std::string& error);

#endif
