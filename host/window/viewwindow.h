#ifndef VEKHOST_VIEWWINDOW_H
#define VEKHOST_VIEWWINDOW_H

#include <string>

class CHostSession;
struct CHostOptions;

// Whether a window system may be reached: DISPLAY or WAYLAND_DISPLAY is set.
bool HasDisplay();

// What `view` says without one.
extern const char* const NO_DISPLAY_MESSAGE;

// Runs the actions (and renders -o), with the console followed from the
// first line on, then opens the view window on the session's plugins until
// it is closed (Q, Escape or the window's close button): true, or false
// with a reason when an action failed or the window could not be made or
// drawn.
bool RunViewWindow(CHostSession& session, const CHostOptions& options, std::string& error);

#endif
