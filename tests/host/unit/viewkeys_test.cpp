// The window's key table: every view's key from the view table, Shift for
// the presets, and a help line for every labelled key.

#include <SDL.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "gl/camerapresets.h"
#include "window/viewkeys.h"

namespace
{

TEST(KeyBindings, EachViewHasItsKeyAndEachPresetItsKeyOnShift)
{
    for (int kind = 0; kind < VIEW_KIND_COUNT; kind++)
    {
        const CViewDef& view = ViewDef((EViewKind)kind);
        const CKeyBinding* plain = FindKeyBinding(SDLK_0 + (view.key - '0'), false, false);
        ASSERT_TRUE(plain) << view.name;
        EXPECT_EQ(WINDOW_SHOW_VIEW, plain->command);
        EXPECT_EQ(kind, plain->argument);
    }
    for (int i = 0; i < PRESET_COUNT; i++)
    {
        const CCameraPresetDef& preset = CameraPreset((ECameraPreset)i);
        const CKeyBinding* shifted = FindKeyBinding(SDLK_0 + (preset.key - '0'), true, false);
        ASSERT_TRUE(shifted) << preset.word;
        EXPECT_EQ(WINDOW_PRESET, shifted->command);
        EXPECT_EQ(i, shifted->argument);
        EXPECT_EQ(&preset, CameraPresetByWord(preset.word));
        // A preset that looks as a 2D view does is on that view's key.
        if (preset.orthographic)
        {
            EXPECT_EQ(ViewDef(preset.view).key, preset.key) << preset.word;
            EXPECT_EQ(&preset, CameraPresetOfView(preset.view));
            for (int axis = 0; axis < 3; axis++)
                EXPECT_EQ(ViewDef(preset.view).axes[axis], preset.axes[axis]) << preset.word;
        }
    }
    EXPECT_EQ("top|front|side|perspective", CameraPresetWords("|", "|"));
}

// A key bound with Ctrl is that binding only with Ctrl; a plain binding takes
// its key with Ctrl too.
TEST(KeyBindings, CtrlPicksTheCtrlBindingBeforeThePlainOne)
{
    struct CCase
    {
        int key;
        bool ctrl;
        EWindowCommand command;
    };
    // R has a binding of each sort. F has no Ctrl binding of its own, so Ctrl+F falls back to the
    // plain one.
    const CCase cases[] = {
        {SDLK_r, true, WINDOW_RELOAD},
        {SDLK_r, false, WINDOW_RESET},
        {SDLK_f, true, WINDOW_FRAME},
    };
    for (const CCase& c : cases)
    {
        const CKeyBinding* binding = FindKeyBinding(c.key, false, c.ctrl);
        ASSERT_TRUE(binding) << c.key << (c.ctrl ? " with Ctrl" : "");
        EXPECT_EQ(c.command, binding->command) << c.key << (c.ctrl ? " with Ctrl" : "");
    }
}

TEST(KeyBindings, NoKeyIsBoundTwiceAndTheHelpListsEveryLabel)
{
    const std::vector<CKeyBinding>& keys = KeyBindings();
    size_t labelled = 0;
    for (size_t i = 0; i < keys.size(); i++)
    {
        // The comparison adds 1 for a key with a label and 0 for one without.
        labelled += keys[i].label != nullptr;
        // Two bindings clash when key and Ctrl agree and their Shift states can both hold:
        // SHIFT_ANY overlaps every state, while two definite states clash only when equal. Each
        // pair is compared once.
        for (size_t j = i + 1; j < keys.size(); j++)
            EXPECT_FALSE(keys[i].key == keys[j].key && keys[i].ctrl == keys[j].ctrl &&
                         (keys[i].shift == SHIFT_ANY || keys[j].shift == SHIFT_ANY || keys[i].shift == keys[j].shift))
                << keys[i].key;
    }
    std::vector<std::string> help = KeyHelpLines();
    EXPECT_EQ("keys of the view window", help[0]);
    EXPECT_NE(help.end(), std::find(help.begin(), help.end(), "H ? F1      this help"));
    EXPECT_NE(help.end(), std::find(help.begin(), help.end(), "Shift+2     the 3D view from above, orthographic"));
    // The help has a heading besides its key lines, so it must be longer than the count of labels.
    EXPECT_GT(help.size(), labelled);
}

} // namespace
