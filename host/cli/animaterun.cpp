/*
 * Turns the command line's --animate options into animation settings and has the animation written
 * from the session's views. The two checks belong before the run, the writing after the actions.
 */
#include "animaterun.h"

#include "gl/animation.h"
#include "gl/pngwriter.h"
#include "recordedrate.h"

namespace
{

CAnimationSettings AnimationSettingsOf(const CHostOptions& options)
{
    CAnimationSettings settings;
    settings.path = options.animateFile;
    std::string error;
    // The error is dropped because CheckAnimationName reports a bad ending first.
    AnimationKindOf(options.animateFile, settings.kind, error);
    settings.fps = options.animateFps;
    settings.seconds = options.animateSeconds;
    settings.nodeMs = RecordedNodeMs(FileLoadedLast(options.actions), options.rate);
    settings.allowEmpty = options.allowEmpty;
    return settings;
}

} // namespace

bool CheckAnimationName(const CHostOptions& options, std::string& error)
{
    EAnimationKind kind;
    return options.animateFile.empty() || AnimationKindOf(options.animateFile, kind, error);
}

bool CanWriteAnimation(const CHostOptions& options, std::string& error)
{
    if (options.animateFile.empty())
        return true;
    CAnimationSettings settings = AnimationSettingsOf(options);
    // Whether this build can write the kind is asked first, so that reason wins over a file that
    // cannot be written.
    return CanAnimate(settings.kind, settings.path, error) && CanWriteFile(AnimationFirstFile(settings), error);
}

bool AnimateIfAsked(CHostSession& session, const CHostOptions& options, std::string& error)
{
    return options.animateFile.empty() || WriteAnimation(session.Views(), AnimationSettingsOf(options), error);
}
