#ifndef VEKHOST_PROMPTEVENTS_H
#define VEKHOST_PROMPTEVENTS_H

#include <string>

#include "pathprompt.h"

union SDL_Event;

// How the window's file prompt ends, if an event ends it.
enum EPromptOutcome
{
    PROMPT_GOING_ON,
    PROMPT_ANSWERED,
    PROMPT_CANCELLED,
    PROMPT_QUIT
};

// What one of the window's events does to the file prompt: typed text,
// Backspace and Tab edit it, Enter or a dropped file answers it (chosen
// takes the path), Escape cancels it and closing the window quits. swallow
// holds the text of the key that opened the prompt, which is typed once
// more right after it and is no part of the answer; any key clears it.
EPromptOutcome TakePromptEvent(CPathPrompt& prompt, const SDL_Event& event, std::string& swallow, std::string& chosen);

#endif
