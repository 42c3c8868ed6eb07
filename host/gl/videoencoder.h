#ifndef VEKHOST_VIDEOENCODER_H
#define VEKHOST_VIDEOENCODER_H

#include <memory>
#include <string>

#include "framesink.h"

// The containers FFmpeg's libraries write frames into.
enum EVideoKind
{
    VIDEO_MP4,
    VIDEO_WEBM,
    VIDEO_GIF
};

// A sink that encodes frames with FFmpeg's libraries into path: an MP4 in
// H.264 (MPEG-4 part 2 where libavcodec has no H.264 encoder), a WebM in
// VP8, or a GIF. The file is written beside path and renamed over it when
// finished; until then it has no name, so that nothing is left of it when
// the run ends before.
std::unique_ptr<CFrameSink> NewVideoEncoder(EVideoKind kind, const std::string& path);

#endif
