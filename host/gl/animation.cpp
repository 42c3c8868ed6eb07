/*
 * Plays the 3D view's path back into a video, a GIF or a sequence of pictures. The name's ending
 * chooses the kind, and the kind chooses the frame sink. WriteAnimation draws the first frame as a
 * test, opens the sink and lets WriteFrames step a playback clock by one frame's time, draw the
 * node it stands on and add the pixels. The view's mark is shared state: it moves with the frames
 * and is put back at the end.
 */
#include "animation.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>

#include "playback.h"
#include "pngsequence.h"
#include "racelead.h"
#include "services/terminaltext.h"
#ifdef VYR_ANIMATE
#include "videoencoder.h"

static_assert((int)ANIMATION_MP4 == VIDEO_MP4 && (int)ANIMATION_WEBM == VIDEO_WEBM && (int)ANIMATION_GIF == VIDEO_GIF,
              "an animation kind that FFmpeg writes is the video kind of the same number");
#endif

namespace
{

struct CAnimationName
{
    const char* ending;
    EAnimationKind kind;
};

const CAnimationName NAMES[] = {
    {".mp4", ANIMATION_MP4},
    {".webm", ANIMATION_WEBM},
    {".gif", ANIMATION_GIF},
    {".png", ANIMATION_PNG_SEQUENCE},
};

bool EndsWith(const std::string& path, const char* ending)
{
    size_t length = strlen(ending);
    // A bare ".mp4" does not match: something must come before the ending. Case does not matter,
    // so RUN.MP4 is a video.
    return path.size() > length && strcasecmp(path.c_str() + path.size() - length, ending) == 0;
}

// A sequence's pictures are named after the name without its ".png".
std::string SequenceStem(const std::string& path)
{
    // Takes off four characters unchecked, so the path must end in ".png", as AnimationKindOf
    // finds for this kind.
    return path.substr(0, path.size() - 4);
}

// In a build without the encoder a sequence is the one sink there is; CanAnimate is what refuses
// the other kinds.
std::unique_ptr<CFrameSink> NewSink(const CAnimationSettings& settings)
{
#ifdef VYR_ANIMATE
    if (settings.kind != ANIMATION_PNG_SEQUENCE)
        return NewVideoEncoder((EVideoKind)settings.kind, settings.path);
#endif
    return std::make_unique<CPngSequence>(SequenceStem(settings.path));
}

size_t PlayedNodes(const CEditorViews& views)
{
    return PlayedNodes(views.Drawn(), views.LayerPaths(), views.ShownLayers());
}

// "[##########..........] 150/300 frames", redrawn over itself.
void ShowProgress(long done, long total)
{
    const int WIDTH = 30;
    // 150 of 300 frames fill 15 of the 30 places; the max keeps a total of 0 from dividing.
    int filled = (int)(WIDTH * done / std::max(1L, total));
    fprintf(stderr, "\rvekhost: animating [%s%s] %ld/%ld frames", std::string(filled, '#').c_str(),
            std::string(WIDTH - filled, '.').c_str(), done, total);
    if (done == total)
        fputs("\r\033[K", stderr);
    fflush(stderr);
}

void DrawAt(CEditorViews& views, long node)
{
    const EViewKind kind = VIEW_3D;
    const CViewport whole = {0, 0, views.Width(), views.Height()};
    views.SetMark(node);
    views.DrawFrame(&kind, &whole, 1);
}

bool WriteFrames(CEditorViews& views, const CAnimationSettings& settings, CFrameSink& sink, long frames,
                 std::string& error)
{
    CPlaybackClock clock(settings.nodeMs);
    clock.SetNodes(PlayedNodes(views));
    clock.Play();
    bool progress = isatty(STDERR_FILENO);
    for (long frame = 0; frame < frames; frame++)
    {
        // The first frame was drawn to see whether anything is.
        if (frame > 0)
            DrawAt(views, clock.Node());
        if (!sink.Add(views.Pixels(), error))
        {
            // The reason goes on a line of its own.
            if (progress)
                fputs("\r\033[K", stderr);
            return false;
        }
        // At 30 frames a second each step is 33.3 ms; it follows the Add, so the first frame shows
        // the start of the path.
        clock.Advance(1000.0 / settings.fps);
        if (progress)
            ShowProgress(frame + 1, frames);
    }
    return sink.Finish(error);
}

} // namespace

bool AnimationKindOf(const std::string& path, EAnimationKind& kind, std::string& error)
{
    for (const CAnimationName& name : NAMES)
        if (EndsWith(path, name.ending))
        {
            kind = name.kind;
            return true;
        }
    error = "'" + path +
            "' does not end in .mp4, .webm, .gif or .png: --animate writes videos, GIFs and PNG sequences only";
    return false;
}

bool CanAnimate([[maybe_unused]] EAnimationKind kind, [[maybe_unused]] const std::string& path,
                [[maybe_unused]] std::string& error)
{
#ifndef VYR_ANIMATE
    if (kind != ANIMATION_PNG_SEQUENCE)
    {
        error = "--animate needs FFmpeg's libraries (libavcodec, libavformat, libswscale) to write '" + path +
                "'; this vekhost was built without them (it writes PNG sequences, NAME.png)";
        return false;
    }
#endif
    return true;
}

std::string AnimationFirstFile(const CAnimationSettings& settings)
{
    return settings.kind == ANIMATION_PNG_SEQUENCE ? SequenceFrameName(SequenceStem(settings.path), 0) : settings.path;
}

long AnimationFrames(const CAnimationSettings& settings, size_t nodes)
{
    // A set length wins over the path's, and however short it is, it gives at least one frame.
    if (settings.seconds > 0)
        return std::max(1L, lround(settings.seconds * settings.fps));
    // 1001 nodes at 8 ms last 8000 ms: at 30 frames a second that is 240 steps, and one more frame
    // for the last node makes 241. The tiny subtraction below keeps a rounding error just above
    // 240 from adding another. No nodes or a single one give one frame.
    double ms = nodes > 1 ? (double)(nodes - 1) * settings.nodeMs : 0;
    return (long)ceil(ms * settings.fps / 1000 - 1e-9) + 1;
}

bool WriteAnimation(CEditorViews& views, const CAnimationSettings& settings, std::string& error)
{
    if (!views.Ready(error))
        return false;
    long mark = views.Mark();
    int dropped = views.DroppedFrames();
    views.SceneChanged();
    DrawAt(views, 0);
    bool ok = false;
    // A higher count means that the first draw was dropped and its reason already said, so error
    // is left empty.
    if (views.DroppedFrames() > dropped)
        error.clear();
    else if (views.Drawn().Empty() && views.Layers().empty() && views.Scene().skipped == 0 && !settings.allowEmpty)
        error = "nothing was drawn in the 3D view; not writing '" + settings.path + "'";
    else
    {
        std::unique_ptr<CFrameSink> sink = NewSink(settings);
        long frames = AnimationFrames(settings, PlayedNodes(views));
        ok = sink->Open(views.Width(), views.Height(), settings.fps, error) &&
             WriteFrames(views, settings, *sink, frames, error);
        if (ok)
            PrintfTerminalText(stderr, "vekhost: wrote %ld frames of %dx%d at %d a second to '%s' (%s)\n", frames,
                               views.Width(), views.Height(), settings.fps, settings.path.c_str(),
                               sink->Description().c_str());
    }
    // Reached on failure too, so the mark returns in every case past Ready.
    views.SetMark(mark);
    return ok;
}
