#ifndef VEKHOST_VIEWKEYS_H
#define VEKHOST_VIEWKEYS_H

#include <string>
#include <vector>

// What a key of the view window does.
enum EWindowCommand
{
    WINDOW_SHOW_VIEW,
    WINDOW_PRESET,
    WINDOW_TOGGLE_TOP,
    WINDOW_QUARTERS,
    WINDOW_FRAME,
    WINDOW_RESET,
    WINDOW_RELOAD,
    WINDOW_ARROW,
    WINDOW_ZOOM,
    WINDOW_MARK_STEP,
    WINDOW_MARK_START,
    WINDOW_MARK_END,
    WINDOW_PLAY,
    WINDOW_SPEED,
    WINDOW_LOOP,
    WINDOW_LAYERS,
    WINDOW_MARKS,
    WINDOW_HEATMAP,
    WINDOW_COLOUR,
    WINDOW_MAP_STYLE,
    WINDOW_SEE_THROUGH,
    WINDOW_MENU,
    WINDOW_SAVE,
    WINDOW_HELP,
    WINDOW_QUIT
};

// Whether a key binding asks for Shift.
enum EShift
{
    SHIFT_ANY,
    SHIFT_UP,
    SHIFT_DOWN
};

// One key binding: the SDL key, Shift, the command with its argument (a
// view's kind, a step, a direction as right * 3 + up), and how the help
// overlay names it; bindings without a label share the row above theirs.
// A binding for Ctrl comes before the key's plain one, which takes the key
// with or without Ctrl.
struct CKeyBinding
{
    int key;
    EShift shift;
    EWindowCommand command;
    int argument;
    const char* label;
    const char* help;
    bool ctrl = false;
};

// Every binding, the views' keys taken from the view table.
const std::vector<CKeyBinding>& KeyBindings();

// The binding of a key pressed with or without Shift and Ctrl; null when none.
const CKeyBinding* FindKeyBinding(int key, bool shift, bool ctrl);

// The help overlay's lines: "label  help" for each labelled binding, then
// the pointer's uses.
std::vector<std::string> KeyHelpLines();

#endif
