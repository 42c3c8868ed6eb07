/*
 * Turns one SDL event into an edit of the prompt or into an outcome that ends it. chosen is
 * written only together with PROMPT_ANSWERED, and an event not handled here leaves the prompt
 * going on.
 */
#include "promptevents.h"

#include <SDL.h>

EPromptOutcome TakePromptEvent(CPathPrompt& prompt, const SDL_Event& event, std::string& swallow, std::string& chosen)
{
    EPromptOutcome outcome = PROMPT_GOING_ON;
    if (event.type == SDL_TEXTINPUT)
    {
        // Text equal to swallow is dropped once. swallow is emptied either way, so the same letter
        // typed again goes in.
        if (swallow.empty() || swallow != event.text.text)
            prompt.Insert(event.text.text);
        swallow.clear();
    }
    else if (event.type == SDL_DROPFILE && event.drop.file)
    {
        chosen = event.drop.file;
        outcome = PROMPT_ANSWERED;
    }
    else if (event.type == SDL_QUIT)
        outcome = PROMPT_QUIT;
    else if (event.type == SDL_KEYDOWN)
    {
        swallow.clear();
        switch (event.key.keysym.sym)
        {
        case SDLK_BACKSPACE:
            prompt.Backspace();
            break;
        case SDLK_TAB:
            prompt.Complete();
            break;
        case SDLK_ESCAPE:
            outcome = PROMPT_CANCELLED;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            chosen = prompt.Text();
            outcome = PROMPT_ANSWERED;
            break;
        }
    }
    return outcome;
}
