#ifndef VEKHOST_ANIMATION_H
#define VEKHOST_ANIMATION_H

#include <memory>
#include <string>

#include "framesink.h"
#include "views.h"

// What --animate writes, as the name's ending says.
enum EAnimationKind
{
    ANIMATION_MP4,
    ANIMATION_WEBM,
    ANIMATION_GIF,
    ANIMATION_PNG_SEQUENCE
};

struct CAnimationSettings
{
    std::string path;
    EAnimationKind kind = ANIMATION_PNG_SEQUENCE;
    int fps = 30;
    // The animation's length; 0 for the whole path.
    double seconds = 0;
    // The recording's time from one node to the next.
    double nodeMs = 8;
    // Write it even when nothing was drawn in the 3D view.
    bool allowEmpty = false;
};

// The kind of animation a name asks for; false with the usage error.
bool AnimationKindOf(const std::string& path, EAnimationKind& kind, std::string& error);

// Whether this build writes kind; false with the reason (a build without
// FFmpeg's libraries writes PNG sequences only).
bool CanAnimate(EAnimationKind kind, const std::string& path, std::string& error);

// The file a check of the path before the run looks at: the first picture
// of a sequence, else the path itself.
std::string AnimationFirstFile(const CAnimationSettings& settings);

// How many frames the animation has: the length's, or as many as it takes
// to play nodes nodes at the recorded rate, the last one included.
long AnimationFrames(const CAnimationSettings& settings, size_t nodes);

// Plays the 3D view's path back from its first node, the cross on the node
// of each frame's time (on every --compare layer too), and writes the
// frames; a progress bar on standard error when it is a terminal. False
// with the reason, nothing left behind; error empty when the reason was
// said already (a frame dropped over its limits). The cross is put back
// where it was.
bool WriteAnimation(CEditorViews& views, const CAnimationSettings& settings, std::string& error);

#endif
