/*
 * Builds the window's key table, from which both the key lookup and the help text are made. The
 * table is made once, on first use: the view keys, then the camera presets, then the fixed list.
 * Its order matters twice, since FindKeyBinding returns the first entry that fits and KeyHelpLines
 * prints in table order. An entry with a null label works as a key but gets no help line, which
 * suits a second key for the same action.
 */
#include "viewkeys.h"

#include <SDL.h>

#include <algorithm>

#include "gl/camerapresets.h"

namespace
{

// Right and up of an arrow, packed into one argument.
int Direction(int right, int up)
{
    // Distinct for each pair while both stay within -1 to 1: left is -3, right 3, up 1, down -1,
    // and right with down would be 2.
    return right * 3 + up;
}

std::vector<CKeyBinding> MakeBindings()
{
    std::vector<CKeyBinding> keys;
    static const EViewKind ORDER[] = {VIEW_3D, VIEW_XY, VIEW_XZ, VIEW_YZ};
    // The bindings keep only pointers into these strings, so the strings must outlive this
    // function. The arrays never grow, so no string moves after its c_str() is taken.
    static std::string labels[VIEW_KIND_COUNT], helps[VIEW_KIND_COUNT];
    for (EViewKind kind : ORDER)
    {
        const CViewDef& view = ViewDef(kind);
        labels[kind] = std::string(1, view.key);
        helps[kind] = std::string("show the ") + view.name + " view";
        // view.key has to be a digit character: '1' gives SDLK_0 + 1, which is SDLK_1. SHIFT_UP
        // leaves the same digit with Shift free for a preset.
        keys.push_back(
            {SDLK_0 + (view.key - '0'), SHIFT_UP, WINDOW_SHOW_VIEW, kind, labels[kind].c_str(), helps[kind].c_str()});
    }
    // The presets on Shift, in the order of their keys.
    std::vector<const CCameraPresetDef*> presets;
    for (int i = 0; i < PRESET_COUNT; i++)
        presets.push_back(&CameraPreset((ECameraPreset)i));
    std::sort(presets.begin(), presets.end(),
              [](const CCameraPresetDef* a, const CCameraPresetDef* b) { return a->key < b->key; });
    static std::string presetLabels[PRESET_COUNT], presetHelps[PRESET_COUNT];
    for (const CCameraPresetDef* preset : presets)
    {
        // The slot is the preset's own value, not its place in the sorted list, so sorting cannot
        // mix up the texts.
        presetLabels[preset->preset] = std::string("Shift+") + preset->key;
        presetHelps[preset->preset] = std::string("the 3D view ") + preset->look;
        keys.push_back({SDLK_0 + (preset->key - '0'), SHIFT_DOWN, WINDOW_PRESET, preset->preset,
                        presetLabels[preset->preset].c_str(), presetHelps[preset->preset].c_str()});
    }
    // Ctrl+R has to stand before plain R: with Ctrl held both entries fit, and the first one wins.
    // Some actions list several keys because SDL names a key by its unshifted character on many
    // layouts: where + is Shift and =, it arrives as SDLK_EQUALS, and ? as SDLK_SLASH with Shift.
    // The number after the action is its argument, such as -10 for ten vertices back.
    const CKeyBinding fixed[] = {
        {SDLK_t, SHIFT_ANY, WINDOW_TOGGLE_TOP, 0, "T", "the 3D view from above, or back"},
        {SDLK_TAB, SHIFT_ANY, WINDOW_QUARTERS, 0, "Tab", "all four views, or back to one"},
        {SDLK_f, SHIFT_ANY, WINDOW_FRAME, 0, "F", "frame what is drawn"},
        {SDLK_r, SHIFT_ANY, WINDOW_RELOAD, 0, "Ctrl+R", "reload the modules and rerun the actions", true},
        {SDLK_r, SHIFT_ANY, WINDOW_RESET, 0, "R", "reset the camera"},
        {SDLK_LEFT, SHIFT_ANY, WINDOW_ARROW, Direction(-1, 0), "arrows", "orbit the 3D view or pan (Shift: pan)"},
        {SDLK_RIGHT, SHIFT_ANY, WINDOW_ARROW, Direction(1, 0), nullptr, nullptr},
        {SDLK_UP, SHIFT_ANY, WINDOW_ARROW, Direction(0, 1), nullptr, nullptr},
        {SDLK_DOWN, SHIFT_ANY, WINDOW_ARROW, Direction(0, -1), nullptr, nullptr},
        {SDLK_PLUS, SHIFT_ANY, WINDOW_ZOOM, 1, "+ -", "zoom in and out"},
        {SDLK_EQUALS, SHIFT_ANY, WINDOW_ZOOM, 1, nullptr, nullptr},
        {SDLK_KP_PLUS, SHIFT_ANY, WINDOW_ZOOM, 1, nullptr, nullptr},
        {SDLK_MINUS, SHIFT_ANY, WINDOW_ZOOM, -1, nullptr, nullptr},
        {SDLK_KP_MINUS, SHIFT_ANY, WINDOW_ZOOM, -1, nullptr, nullptr},
        {SDLK_LEFTBRACKET, SHIFT_UP, WINDOW_MARK_STEP, -1, "[ ]", "move the cross along the path"},
        {SDLK_RIGHTBRACKET, SHIFT_UP, WINDOW_MARK_STEP, 1, nullptr, nullptr},
        {SDLK_LEFTBRACKET, SHIFT_DOWN, WINDOW_MARK_STEP, -10, "Shift+[ ]", "ten vertices at a time"},
        {SDLK_RIGHTBRACKET, SHIFT_DOWN, WINDOW_MARK_STEP, 10, nullptr, nullptr},
        {SDLK_HOME, SHIFT_ANY, WINDOW_MARK_START, 0, "Home End", "the cross to the start or the end"},
        {SDLK_END, SHIFT_ANY, WINDOW_MARK_END, 0, nullptr, nullptr},
        {SDLK_SPACE, SHIFT_ANY, WINDOW_PLAY, 0, "Space", "play the cross along the path (every layer's too), or pause"},
        {SDLK_COMMA, SHIFT_ANY, WINDOW_SPEED, -1, ", .", "play slower or faster, x1/4 to x16"},
        {SDLK_LESS, SHIFT_ANY, WINDOW_SPEED, -1, nullptr, nullptr},
        {SDLK_PERIOD, SHIFT_ANY, WINDOW_SPEED, 1, nullptr, nullptr},
        {SDLK_GREATER, SHIFT_ANY, WINDOW_SPEED, 1, nullptr, nullptr},
        {SDLK_o, SHIFT_ANY, WINDOW_LOOP, 0, "O", "loop the playback, or not"},
        {SDLK_l, SHIFT_ANY, WINDOW_LAYERS, 0, "L", "show or hide the --compare layers"},
        {SDLK_k, SHIFT_ANY, WINDOW_MARKS, 0, "K", "show or hide the start, end and direction marks"},
        {SDLK_d, SHIFT_ANY, WINDOW_HEATMAP, 0, "D", "a heatmap of the runs: time spent, traffic, or off"},
        {SDLK_c, SHIFT_ANY, WINDOW_COLOUR, 0, "C", "colour the paths by speed, height, time, or not"},
        {SDLK_g, SHIFT_ANY, WINDOW_MAP_STYLE, 0, "G", "the map shaded, as a wireframe, or hidden (--map)"},
        {SDLK_x, SHIFT_ANY, WINDOW_SEE_THROUGH, 0, "X", "the paths over the map where they pass behind it"},
        {SDLK_m, SHIFT_ANY, WINDOW_MENU, 0, "M", "the plugin's menu (also a right click)"},
        {SDLK_s, SHIFT_ANY, WINDOW_SAVE, 0, "S", "write the view to a PNG beside the recording"},
        {SDLK_h, SHIFT_ANY, WINDOW_HELP, 0, "H ? F1", "this help"},
        {SDLK_QUESTION, SHIFT_ANY, WINDOW_HELP, 0, nullptr, nullptr},
        {SDLK_SLASH, SHIFT_DOWN, WINDOW_HELP, 0, nullptr, nullptr},
        {SDLK_F1, SHIFT_ANY, WINDOW_HELP, 0, nullptr, nullptr},
        {SDLK_q, SHIFT_ANY, WINDOW_QUIT, 0, "Q Escape", "quit"},
        {SDLK_ESCAPE, SHIFT_ANY, WINDOW_QUIT, 0, nullptr, nullptr},
    };
    keys.insert(keys.end(), std::begin(fixed), std::end(fixed));
    return keys;
}

} // namespace

const std::vector<CKeyBinding>& KeyBindings()
{
    // Built on the first call and unchanged afterwards, so the pointers FindKeyBinding hands out
    // stay valid.
    static const std::vector<CKeyBinding> keys = MakeBindings();
    return keys;
}

const CKeyBinding* FindKeyBinding(int key, bool shift, bool ctrl)
{
    // An entry that asks for Shift up or down must match the caller's state exactly: Shift+[
    // passes over the entry with -1 and finds the one with -10. Ctrl is looser: an entry that
    // needs it is skipped without it, yet a plain entry still fits while Ctrl is held, so Ctrl+T
    // finds the entry of T. With no fit the result is null.
    for (const CKeyBinding& binding : KeyBindings())
        if (binding.key == key && (binding.shift == SHIFT_ANY || (binding.shift == SHIFT_DOWN) == shift) &&
            (ctrl || !binding.ctrl))
            return &binding;
    return nullptr;
}

std::vector<std::string> KeyHelpLines()
{
    std::vector<std::string> lines = {"keys of the view window"};
    for (const CKeyBinding& binding : KeyBindings())
        if (binding.label)
        {
            std::string line = binding.label;
            // Pads the label to a column of 12, so the 9 characters of "Shift+[ ]" get 3 spaces. A
            // label longer than 12 would be cut.
            line.resize(12, ' ');
            lines.push_back(line + binding.help);
        }
    // Pointer actions have no entry in the table, so these lines are written by hand and must be
    // kept in step with what the pointer does.
    lines.push_back("drag       orbit the 3D view or pan a 2D one (right or middle: pan)");
    lines.push_back("click      pick the vertex under the pointer (Shift: a second, measured)");
    lines.push_back("wheel      zoom towards the pointer");
    lines.push_back("bar        drag along the bottom bar to move the cross");
    lines.push_back("drop       a file on the window loads it; a mesh file becomes the map");
    return lines;
}
