#ifndef VEKHOST_MODULERELOAD_H
#define VEKHOST_MODULERELOAD_H

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filewatch.h"

class CHostSession;
struct CHostOptions;

// The view window's module reload: with --reload it watches the module
// files the session loaded (each write and close, or a file renamed over
// one, as linkers and copies make them); on such a change or Ctrl+R it
// starts the modules again and brings the plugin back to where it was: the
// window's file loaded again, or, when the window shows none, the actions
// run again. A reload that fails, or a crash in a module's code while
// --reload is on, leaves the window without a plugin until the next build
// comes in.
class CModuleReload
{
public:
    CModuleReload(CHostSession& session, const CHostOptions& options);
    CModuleReload(const CModuleReload&) = delete;
    CModuleReload& operator=(const CModuleReload&) = delete;
    ~CModuleReload() { Stop(); }

    // Once SDL is up: the changes come as an event of SDL's queue.
    void Start();
    // Before SDL is shut down.
    void Stop();
    // Notes a rebuilt module's event; any other is let be.
    void Note(const SDL_Event& event);
    // Whether a module was rebuilt since the last call.
    bool TakePending();

    // Reloads, then loads the window's file again (none: runs the actions
    // again); the line for the status, also said on standard error.
    std::string Reload(const std::string& shownFile);

    // Runs run; with --reload, a crash in a plugin's code inside it comes
    // back here: the modules are dropped, and false with the crash's line
    // (said on standard error already) for the status.
    bool Guarded(const std::function<void()>& run, std::string& crashLine);

private:
    void WatchLoaded();
    bool BringBack(const std::string& shownFile, std::string& error);
    bool Returned(const std::function<void()>& run);

    CHostSession& mSession;
    const CHostOptions& mOptions;
    std::vector<std::string> mWatched;
    std::vector<std::unique_ptr<CFileWatch>> mWatches;
    bool mbPending = false;
};

#endif
