#ifndef VEKHOST_ANIMATERUN_H
#define VEKHOST_ANIMATERUN_H

#include <string>

#include "options.h"
#include "session.h"

// Before the run, --animate's name: false with the usage error when its
// ending names no kind of animation.
bool CheckAnimationName(const CHostOptions& options, std::string& error);
// Before the run: false with the reason when this build cannot write the
// animation, or its file cannot be written.
bool CanWriteAnimation(const CHostOptions& options, std::string& error);
// After the actions and -o: writes --animate when it was given, played at
// the rate of the recording loaded last; true when it was not.
bool AnimateIfAsked(CHostSession& session, const CHostOptions& options, std::string& error);

#endif
