// What the window's events do to its file prompt.

#include <SDL_events.h>
#include <string.h>

#include <gtest/gtest.h>

#include "window/promptevents.h"

namespace
{

// Zeroing the event first leaves the modifiers at none, so the tests vary the key code alone.
SDL_Event Key(SDL_Keycode key)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event Text(const char* text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    // The copy stops one byte short of the array, and the zeroed event supplies the closing null
    // even when a long text is cut.
    strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

struct CPromptRun
{
    CPathPrompt prompt;
    std::string swallow;
    std::string chosen;

    EPromptOutcome Take(const SDL_Event& event) { return TakePromptEvent(prompt, event, swallow, chosen); }
};

TEST(PromptEvents, TypingEditsAndEnterAnswers)
{
    CPromptRun run;
    run.prompt.Begin("Load", "*.dat", "/maps/");
    EXPECT_EQ(PROMPT_GOING_ON, run.Take(Text("runs")));
    EXPECT_EQ(PROMPT_GOING_ON, run.Take(Key(SDLK_BACKSPACE)));
    EXPECT_EQ(PROMPT_GOING_ON, run.Take(Text(".dat")));
    // The folder given to Begin is already in the text: "/maps/", then "runs" less its last
    // letter, then ".dat".
    EXPECT_EQ("/maps/run.dat", run.prompt.Text());
    EXPECT_EQ(PROMPT_ANSWERED, run.Take(Key(SDLK_KP_ENTER)));
    EXPECT_EQ("/maps/run.dat", run.chosen);
}

TEST(PromptEvents, TheOpeningKeysTextIsLeftOutOnce)
{
    CPromptRun run;
    run.prompt.Begin("Load", "*.dat", "");
    run.swallow = "4";
    run.Take(Text("4"));
    run.Take(Text("4"));
    EXPECT_EQ("4", run.prompt.Text());
    // Any key in between makes the next text part of the answer.
    run.swallow = "4";
    run.Take(Key(SDLK_LSHIFT));
    run.Take(Text("4"));
    // The first "4" is still in the prompt, so this one makes "44"; had the Shift press not ended
    // the swallowing, the text would stay "4".
    EXPECT_EQ("44", run.prompt.Text());
}

TEST(PromptEvents, EscapeCancelsADropAnswersAndClosingQuits)
{
    CPromptRun run;
    run.prompt.Begin("Load", "*.dat", "/maps/");
    EXPECT_EQ(PROMPT_CANCELLED, run.Take(Key(SDLK_ESCAPE)));
    EXPECT_EQ("", run.chosen);

    // The event holds a plain char pointer, and this array is on the stack, so TakePromptEvent
    // must not free it.
    char file[] = "/maps/dropped.dat";
    SDL_Event drop = {};
    drop.type = SDL_DROPFILE;
    drop.drop.file = file;
    EXPECT_EQ(PROMPT_ANSWERED, run.Take(drop));
    EXPECT_EQ("/maps/dropped.dat", run.chosen);

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    EXPECT_EQ(PROMPT_QUIT, run.Take(quit));
}

} // namespace
