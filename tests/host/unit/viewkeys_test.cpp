// The window's key table: every view's key from the view table, Shift for
// the presets, and a help line for every labelled key.

#include <SDL.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "gl/viewtable.h"
#include "window/viewkeys.h"

namespace
{

TEST(KeyBindings, EachViewHasItsKeyAndItsPresetOnShift)
{
    for (int kind = 0; kind < VIEW_KIND_COUNT; kind++)
    {
        const CViewDef& view = ViewDef((EViewKind)kind);
        // SDL's codes for the digit keys follow each other as the characters do, so '2' gives
        // SDLK_0 + 2, which is SDLK_2.
        int key = SDLK_0 + (view.key - '0');
        // The two flags are Shift and then Ctrl.
        const CKeyBinding* plain = FindKeyBinding(key, false, false);
        const CKeyBinding* shifted = FindKeyBinding(key, true, false);
        // Stops before the pointers are used if either binding is missing.
        ASSERT_TRUE(plain && shifted) << view.name;
        EXPECT_EQ(WINDOW_SHOW_VIEW, plain->command);
        EXPECT_EQ(kind, plain->argument);
        EXPECT_EQ(WINDOW_PRESET, shifted->command);
        EXPECT_EQ(kind, shifted->argument);
        // Compares addresses: looking up the preset has to lead back to the same entry of the view
        // table.
        EXPECT_EQ(&view, ViewByPreset(view.preset));
    }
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
