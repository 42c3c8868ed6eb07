#include "viewwindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "cli/animaterun.h"
#include "cli/namedfile.h"
#include "cli/recordedrate.h"
#include "cli/session.h"
#include "commandmenu.h"
#include "dropbatch.h"
#include "filewatch.h"
#include "frameack.h"
#include "framepresenter.h"
#include "gl/playback.h"
#include "gl/pngwriter.h"
#include "gl/racelead.h"
#include "modulereload.h"
#include "pathprompt.h"
#include "promptevents.h"
#include "services/console.h"
#include "services/filedialog.h"
#include "services/pluginwatchdog.h"
#include "services/terminaltext.h"
#include "session/pluginmanager.h"
#include "timeline.h"
#include "viewcontrol.h"
#include "viewfiles.h"
#include "viewkeys.h"
#include "viewstatus.h"

const char* const NO_DISPLAY_MESSAGE =
    "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); use -o FILE.png to render to a file";

namespace
{

// The window systems the environment names, Wayland's first: SDL's names
// of their drivers.
const char* WindowDrivers()
{
    const char* wayland = getenv("WAYLAND_DISPLAY");
    const char* x11 = getenv("DISPLAY");
    bool hasWayland = wayland && *wayland, hasX11 = x11 && *x11;
    return hasWayland && hasX11 ? "wayland,x11" : hasWayland ? "wayland" : "x11";
}

// "the display ':1'", or the Wayland one, for the line that says it
// could not be reached.
std::string NamedDisplay()
{
    const char* wayland = getenv("WAYLAND_DISPLAY");
    const char* x11 = getenv("DISPLAY");
    std::string named;
    if (wayland && *wayland)
        named = std::string("the Wayland display '") + wayland + "'";
    if (x11 && *x11)
        named += (named.empty() ? "" : " or ") + std::string("the X display '") + x11 + "'";
    return named;
}

} // namespace

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* value = getenv(name);
        // A variable that is set but empty counts as not set.
        if (value && *value)
            return true;
    }
    return false;
}

namespace
{

// The SDL events a change of the shown file and of the map post, from the
// watching threads.
Uint32 g_fileChangedEvent;
Uint32 g_mapChangedEvent;

// SDL wakes its waiting event loop with a message that it sends to the
// window over a second X connection; when the window closes, the server may
// take the window's destruction before that message, and Xlib's default
// handler would end vekhost over an error about a window it has finished
// with. That one error is ignored; every other goes to the handler before.
XErrorHandler g_previousXErrorHandler;

int IgnoreWakeupToClosedWindow(Display* pDisplay, XErrorEvent* pError)
{
    if (pError->error_code == BadWindow && pError->request_code == X_SendEvent)
        return 0;
    return g_previousXErrorHandler ? g_previousXErrorHandler(pDisplay, pError) : 0;
}

// The session the window runs, for an orderly end when the X server goes.
CHostSession* g_pWindowSession;

// Xlib calls this when the connection to the X server is lost and ends the
// process when it returns: the modules are shut down first, and one line
// says what happened instead of Xlib's own.
[[noreturn]] int EndOnLostDisplay(Display*)
{
    fflush(stdout);
    fputs("vekhost: the connection to the X server was lost; closing the window\n", stderr);
    if (g_pWindowSession)
        g_pWindowSession->Stop();
    // _exit does not flush stdio, so what Stop printed is flushed here. It also skips destructors
    // and exit handlers, so the window's own teardown does not run on the lost connection.
    fflush(stdout);
    _exit(1);
}

// How long the window's size must stay the same before the frame follows.
const Uint32 RESIZE_SETTLE_MS = 150;
// A click picks a vertex at most this many pixels from it.
const float PICK_RADIUS = 6;

// While the cross plays, the window wakes this often to move it on.
const int PLAY_FRAME_MS = 16;

// A driver that must see the same frames at any machine's speed (a test)
// sets this to a number of milliseconds: the playing clock then moves that
// much at each frame the driver asks for (see frameack.h), and never by the
// time that passed.
double PlaybackStepMs()
{
    const char* step = getenv("VEKHOST_PLAYBACK_STEP_MS");
    return step ? std::max(0.0, atof(step)) : 0;
}

void PostEvent(Uint32 type)
{
    SDL_Event event = {};
    event.type = type;
    SDL_PushEvent(&event);
}

void PostFileChanged()
{
    PostEvent(g_fileChangedEvent);
}

void PostMapChanged()
{
    PostEvent(g_mapChangedEvent);
}

class CViewWindow
{
public:
    CViewWindow(CHostSession& session, const CHostOptions& options);
    ~CViewWindow();

    bool RunActions(std::string& error);
    bool Open(std::string& error);
    bool Run(std::string& error);

    // The file dialog's and the console's ways into the window.
    static bool Ask(const char* title, const char* types, std::string& chosen);
    static void Tap(const char* text);

private:
    bool Draw(std::string& error);
    void ComposeOverlay();
    void Present();
    void Handle(const SDL_Event& event);
    void HandleKey(const SDL_Keysym& key);
    void RunKey(const CKeyBinding& binding, bool shift);
    void HandleMenuKey(SDL_Keycode key);
    void HandleButton(const SDL_MouseButtonEvent& button);
    // A left click in the 3D view: picks the vertex under it, or with
    // second (Shift) a second one, measured from the first.
    void Pick(bool second);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleDrop(const SDL_Event& event);
    bool WaitEvent(SDL_Event& event);
    bool FrameFitsDrawable() const;
    void ApplyResize();
    void RunCommand(const std::string& command);
    void LoadFile(const std::string& path);
    void ShowMap(const std::string& path);
    void WatchMap();
    void SetFile(const std::string& file);
    const CDrawnStrip* TimelineStrip() const;
    CTimeline Timeline() const;
    void SetMark(long mark);
    void DragTimeline(int x);
    void TogglePlay();
    // Moves the playing cross on by ms of real time.
    void Tick(double ms);
    void MeasureRace();
    CStatusFacts StatusFacts() const;
    void SavePicture();
    bool AskInWindow(const char* title, const char* types, std::string& chosen);
    void KeepConsole(const char* text);
    void ReloadModules();
    // One round of the loop: draw and present what changed, then handle the
    // events that came; false with the reason when the window cannot go on.
    bool Turn(std::string& error);
    // After a crash in a module's code (--reload): the window without the
    // plugin, the crash's line on the status line.
    void ShowDropped(const std::string& crashLine);

    // The window that the static Ask and Tap pass their calls to, as they have no object of their
    // own. Set by RunActions, cleared by the destructor.
    static CViewWindow* s_pActive;

    CHostSession& mSession;
    const CHostOptions& mOptions;
    CEditorViews& mViews;
    CViewControl mControl;
    std::vector<std::string> mItems;
    CCommandMenu mMenu;
    CPathPrompt mPrompt;
    CFileWatch mWatch;
    // --watch: the map drawn, and the file watched for it.
    CFileWatch mMapWatch;
    std::string mWatchedMap;
    CModuleReload mModules;
    SDL_Window* mpWindow = nullptr;
    SDL_Renderer* mpRenderer = nullptr;
    CFramePresenter* mpPresenter = nullptr;
    CFrameAck mAck;
    COverlay mOverlay;
    std::string mStatus;
    std::string mFile;
    std::string mConsoleLine;
    std::string mConsolePartial;
    std::string mDispatching;
    std::string mSwallowText;
    std::string mAsked;
    const std::vector<std::string> mHelpLines = KeyHelpLines();
    // Its time a node is the shown recording's, read again at each play.
    CPlaybackClock mClock{1000.0 / mOptions.rate};
    const double mStepMs = PlaybackStepMs();
    std::chrono::steady_clock::time_point mLastTick;
    bool mbPlayed = false;
    // The distance along each played run, the plugin's path first, then
    // each layer's (empty for a layer with no path), for the leads; kept
    // until the vertex counts or the layers change.
    std::vector<std::vector<double>> mAlong;
    size_t mAlongKey[3] = {0, 0, 0};
    CDropBatch mDrops;
    // A size change is settling until mResizeDue; the frame then takes the
    // drawable's size.
    bool mbResizePending = false;
    Uint32 mResizeDue = 0;
    double mFrameMs = 0;
    // The vertices picked, one or two.
    std::vector<CPathNode> mPicked;
    bool mbHelp = false;
    bool mbTimelineDrag = false;
    bool mbFrameDirty = true;
    bool mbOverlayDirty = true;
    bool mbPrompting = false;
    bool mbQuit = false;
    bool mbReload = false;
    bool mbMapChanged = false;
};

CViewWindow* CViewWindow::s_pActive = nullptr;

CViewWindow::CViewWindow(CHostSession& session, const CHostOptions& options)
    : mSession(session), mOptions(options), mViews(session.Views()),
      mControl(session.Views(), options.view.width, options.view.height), mItems(session.CommandList()),
      mMenu(mItems, OverlayTextFor(0)), mWatch(PostFileChanged), mMapWatch(PostMapChanged), mModules(session, options)
{
}

CViewWindow::~CViewWindow()
{
    g_pWindowSession = nullptr;
    mWatch.Stop();
    mMapWatch.Stop();
    mModules.Stop();
    g_FileDialog.SetAsker(nullptr);
    SetConsoleTap(nullptr);
    s_pActive = nullptr;
    delete mpPresenter;
    if (mpRenderer)
        SDL_DestroyRenderer(mpRenderer);
    if (mpWindow)
        SDL_DestroyWindow(mpWindow);
    SDL_Quit();
}

bool CViewWindow::Open(std::string& error)
{
    // The frame is OpenGL's, drawn offscreen; the window only shows it, so it
    // needs no OpenGL of its own, whose library would take the GL calls.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that gives the window the focus acts as well: SDL would
    // otherwise drop a click that comes within a few milliseconds of the
    // focus, so that what it does would depend on how fast it came.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Installed before SDL starts: SDL keeps the handler it finds, chains to
    // it and puts it back when it closes its connections, which is when
    // that error arrives.
    g_previousXErrorHandler = XSetErrorHandler(IgnoreWakeupToClosedWindow);
    g_pWindowSession = &mSession;
    XSetIOErrorHandler(EndOnLostDisplay);
    // Only the display that is named is tried: where it cannot be reached,
    // SDL would go on to drivers that draw on no screen and wait there.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, WindowDrivers());
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("cannot open a window on ") + NamedDisplay() + ": " + SDL_GetError();
        return false;
    }
    g_fileChangedEvent = SDL_RegisterEvents(2);
    g_mapChangedEvent = g_fileChangedEvent + 1;
    mModules.Start();
    // The X events, to read a drop's URI list before SDL decodes it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    mpWindow = SDL_CreateWindow("vekhost view", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mOptions.view.width,
                                mOptions.view.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (mpWindow)
        mpRenderer = SDL_CreateRenderer(mpWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!mpRenderer)
    {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    mpPresenter = new CFramePresenter(mpRenderer);
    mAck.Attach(mpWindow);
    g_FileDialog.SetAsker(Ask);
    SetFile(FileLoadedLast(mOptions.actions));
    WatchMap();
    return mViews.Ready(error);
}

bool CViewWindow::RunActions(std::string& error)
{
    s_pActive = this;
    SetConsoleTap(Tap);
    if (!RunActionList(mSession, mOptions.actions, error))
        return false;
    return (mOptions.renderFile.empty() || mViews.Render(mOptions.renderFile, mOptions.allowEmpty, error)) &&
           AnimateIfAsked(mSession, mOptions, error);
}

void CViewWindow::SetFile(const std::string& file)
{
    if (!mpWindow)
        return;
    std::string title = "vekhost view - " + mSession.Plugin().name + (file.empty() ? "" : " - " + BaseName(file));
    SDL_SetWindowTitle(mpWindow, title.c_str());
    // Reloading the same file comes through here too; its watch then goes on instead of being
    // started again. A watch that cannot start is reported, but the file stays shown.
    bool another = file != mFile;
    mFile = file;
    std::string error;
    if (mOptions.watch && another && !file.empty() && !mWatch.Start(file, error))
        fprintf(stderr, "vekhost: %s\n", error.c_str());
}

void CViewWindow::KeepConsole(const char* text)
{
    // Text may arrive in pieces: "12 po" and then "ints\n\n" make the line "12 points", and the
    // second newline, with nothing before it, leaves that line in place. After the swap, clear
    // drops the older line.
    for (const char* c = text; *c; c++)
    {
        if (*c != '\n')
            mConsolePartial += *c;
        else if (!mConsolePartial.empty())
        {
            mConsoleLine.swap(mConsolePartial);
            mConsolePartial.clear();
        }
    }
    mbOverlayDirty = true;
}

void CViewWindow::Tap(const char* text)
{
    if (s_pActive)
        s_pActive->KeepConsole(text);
}

bool CViewWindow::Ask(const char* title, const char* types, std::string& chosen)
{
    return s_pActive && s_pActive->AskInWindow(title, types, chosen);
}

bool CViewWindow::Draw(std::string& error)
{
    auto start = std::chrono::steady_clock::now();
    EViewKind kinds[CViewControl::MAX_PANES];
    CViewport viewports[CViewControl::MAX_PANES];
    int count = mControl.Panes(kinds, viewports);
    mViews.DrawFrame(kinds, viewports, count);
    if (mViews.Mark() >= 0)
        MeasureRace();
    if (!mpPresenter->Upload(mViews.Pixels(), mViews.Width(), mViews.Height(), error))
        return false;
    mFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    mOverlay.labelCount = count;
    for (int i = 0; i < count; i++)
    {
        COverlay::CLabel& label = mOverlay.labels[i];
        const CView& view = mViews.View(kinds[i]);
        label.x = viewports[i].x + 4;
        label.y = mViews.Height() - viewports[i].y - viewports[i].height + 4;
        if (kinds[i] == VIEW_3D)
            snprintf(label.text, sizeof label.text, "%s", ViewName(kinds[i]));
        else
            snprintf(label.text, sizeof label.text, "%s  grid %g", ViewName(kinds[i]), view.gridSpacing);
    }
    mbOverlayDirty = true;
    return true;
}

const CDrawnStrip* CViewWindow::TimelineStrip() const
{
    for (const CDrawnStrip& strip : mViews.Drawn().Strips())
        if (strip.mode == GL_LINE_STRIP && strip.count > 0)
            return &strip;
    return nullptr;
}

CTimeline CViewWindow::Timeline() const
{
    const CDrawnStrip* strip = TimelineStrip();
    return CTimeline(strip ? strip->count : 0);
}

CStatusFacts CViewWindow::StatusFacts() const
{
    CStatusFacts facts;
    EViewKind current = mControl.Current();
    facts.view = ViewName(current);
    const CCameraPresetDef& preset = CameraPreset(mViews.View(VIEW_3D).preset);
    if (current == VIEW_3D && preset.orthographic)
        facts.view += std::string(" from ") + preset.side;
    const CCameraPresetDef* alike = CameraPresetOfView(current);
    if (alike && !mControl.Quarters() && mViews.View(current).drawn == 0)
        facts.hint = std::string("nothing drawn here: Shift+") + alike->key + " shows the 3D view from " + alike->side;
    facts.plugin = mSession.Plugin().name;
    facts.file = mFile.empty() ? "" : BaseName(mFile);
    facts.map = mViews.Title();
    facts.console = mConsolePartial.empty() ? mConsoleLine : mConsolePartial;
    const CDrawnStrip* strip = TimelineStrip();
    if (strip && mViews.Mark() >= 0)
    {
        facts.marked = true;
        facts.vertex = (size_t)Timeline().Clamp(mViews.Mark());
        facts.lastVertex = strip->count - 1;
        const float* p = mViews.Drawn().Vertices()[strip->first + facts.vertex].v;
        for (int axis = 0; axis < 3; axis++)
            facts.position[axis] = p[axis];
        facts.along = DistanceAlong(mViews.Drawn(), *strip, facts.vertex);
        for (size_t i = 0; !mAlong.empty() && !mAlong[0].empty() && i < mViews.ShownLayers().size(); i++)
            if (i + 1 < mAlong.size() && !mAlong[i + 1].empty())
            {
                CRaceLead lead = RaceLead(mAlong[0], mAlong[i + 1], (size_t)mViews.Mark());
                facts.leads.push_back({BaseName(mViews.ShownLayers()[i].name), lead.nodes, lead.distance});
            }
    }
    if (mbPlayed)
        facts.playback = std::string(mClock.Playing() ? "playing " : "paused ") + mClock.SpeedText() +
                         (mClock.Loops() ? " looped" : "");
    facts.picked = DescribePicked(mPicked);
    facts.vertices = mViews.Drawn().Vertices().size();
    if (mOptions.fps)
        facts.frameMs = mFrameMs;
    return facts;
}

void CViewWindow::ComposeOverlay()
{
    int width = 0, height = 0;
    mpPresenter->OutputSize(width, height);
    mOverlay.text = OverlayTextFor(height);
    mMenu.Lay(mOverlay.text);
    // The line is shortened to what the font fits in the bar, a text
    // height's margin left over.
    CStatusFacts facts = StatusFacts();
    mStatus = FitToPixels([&](size_t budget) { return StatusLine(facts, budget); }, width - mOverlay.text.size,
                          mOverlay.text.size);
    mOverlay.status = mStatus.c_str();
    mOverlay.prompt = mbPrompting ? mPrompt.Line().c_str() : nullptr;
    mOverlay.menu = mMenu.IsOpen() ? &mMenu : nullptr;
    mOverlay.help = mbHelp ? &mHelpLines : nullptr;
    mOverlay.timeline = Timeline().Fraction(mViews.Mark());
}

void CViewWindow::Present()
{
    ComposeOverlay();
    mpPresenter->Present(mOverlay);
    mbOverlayDirty = false;
    if (mAck.Pending() && !mbResizePending && FrameFitsDrawable())
        mAck.Shown(mViews.Width(), mViews.Height());
}

bool CViewWindow::FrameFitsDrawable() const
{
    int width = 0, height = 0;
    mpPresenter->OutputSize(width, height);
    return width == mViews.Width() && height == mViews.Height();
}

void CViewWindow::RunCommand(const std::string& command)
{
    mMenu.Close();
    mDispatching = command;
    // Emptied first, so that a path found here after the command was answered during this command
    // and not an earlier one.
    mAsked.clear();
    if (command == "LOAD...")
        mSession.Load(nullptr);
    else
        mSession.Dispatch(command.c_str());
    if (!mAsked.empty())
        mViews.NameCurrent(mAsked);
    mDispatching.clear();
    // Shows the plugin's output at once even when stdout is a pipe or a file and therefore fully
    // buffered.
    fflush(stdout);
    mbFrameDirty = true;
}

void CViewWindow::LoadFile(const std::string& path)
{
    // A file that cannot be read leaves the shown file, its title and its
    // watch as they were; the plugin is still asked, as it would be by a
    // command line.
    bool readable = ReportUnopenable(path);
    mMenu.Close();
    mDispatching = "LOAD...";
    mSession.Load(path.c_str());
    mDispatching.clear();
    if (readable)
        SetFile(path);
    // --maps may have found the recording's map.
    WatchMap();
    fflush(stdout);
    mbFrameDirty = true;
}

void CViewWindow::ShowMap(const std::string& path)
{
    std::string error;
    if (!mViews.LoadMap(path, error))
    {
        PrintfTerminalText(stderr, "vekhost: %s\n", error.c_str());
        mConsoleLine = error;
        mConsolePartial.clear();
        mbOverlayDirty = true;
        return;
    }
    // Also what a test that drives the window waits for before it looks.
    PrintfTerminalText(stderr, "vekhost: map '%s': %zu triangles\n", path.c_str(), mViews.Map().Triangles());
    WatchMap();
    mbFrameDirty = true;
}

void CViewWindow::WatchMap()
{
    const std::string& path = mViews.Map().Path();
    if (!mOptions.watch || path.empty() || path == mWatchedMap)
        return;
    std::string error;
    if (mMapWatch.Start(path, error))
        mWatchedMap = path;
    else
        PrintfTerminalText(stderr, "vekhost: %s\n", error.c_str());
}

bool CViewWindow::AskInWindow(const char* title, const char* types, std::string& chosen)
{
    // The dialog is modal: the plugin waits in its command, so the frame
    // is shown as it was and not drawn again meanwhile; the time the user
    // takes is not the plugin's.
    CWatchdogPause pause;
    mbPrompting = true;
    mMenu.Close();
    std::string start = mFile.empty() ? "" : FolderOf(mFile);
    mPrompt.Begin(title, types, start);
    bool answered = false, done = false;
    while (!done)
    {
        Present();
        SDL_Event event;
        if (!SDL_WaitEvent(&event))
            break;
        do
        {
            EPromptOutcome outcome = done ? PROMPT_GOING_ON : TakePromptEvent(mPrompt, event, mSwallowText, chosen);
            answered = answered || outcome == PROMPT_ANSWERED;
            mbQuit = mbQuit || outcome == PROMPT_QUIT;
            done = done || outcome != PROMPT_GOING_ON;
            if (event.type == SDL_SYSWMEVENT)
                mAck.Note(*event.syswm.msg);
            mModules.Note(event);
            if (event.type == SDL_DROPFILE)
                SDL_free(event.drop.file);
        } while (SDL_PollEvent(&event));
    }
    mbPrompting = false;
    mbOverlayDirty = true;
    if (answered && mDispatching == "LOAD...")
    {
        mAsked = chosen;
        if (ReportUnopenable(chosen))
            SetFile(chosen);
    }
    return answered;
}

void CViewWindow::SavePicture()
{
    std::string error;
    // The picture must match the current state, so a waiting redraw is done first. If that fails,
    // mbFrameDirty stays set and Run draws again, ending with the error if it fails there too. The
    // pixels are the views' own, without the labels and status line of the overlay.
    if (mbFrameDirty && !Draw(error))
        return;
    mbFrameDirty = false;
    std::string path = PicturePath(mFile, mControl.Quarters() ? "views" : ViewDef(mControl.Current()).tag);
    if (WritePng(path, mViews.Width(), mViews.Height(), mViews.Pixels(), error))
    {
        fprintf(stderr, "vekhost: wrote the view to '%s'\n", path.c_str());
        mConsoleLine = "wrote " + path;
    }
    else
    {
        fprintf(stderr, "vekhost: %s\n", error.c_str());
        mConsoleLine = error;
    }
    // StatusMiddle prefers an unfinished line, which would otherwise hide the message just set.
    mConsolePartial.clear();
    mbOverlayDirty = true;
}

// Called for Ctrl+R and by Run for a pending change, not from the prompt's loop, where a plugin's
// command is still waiting. The command list is read again before the menu refreshes, as the new
// modules may offer other commands.
void CViewWindow::ReloadModules()
{
    mMenu.Close();
    mConsoleLine = mModules.Reload(mFile);
    mConsolePartial.clear();
    mItems = mSession.CommandList();
    mMenu.Refresh();
    mViews.SceneChanged();
    mbFrameDirty = true;
}

void CViewWindow::HandleMenuKey(SDL_Keycode key)
{
    if (key >= SDLK_1 && key <= SDLK_9)
    {
        if (const std::string* command = mMenu.PickNumber(key - SDLK_0))
        {
            // If the command opens a prompt, this key's text event would land in it as the first
            // character. Cleared afterwards for commands that open none.
            mSwallowText = std::string(1, (char)key);
            RunCommand(*command);
            mSwallowText.clear();
        }
    }
    else if (key == SDLK_ESCAPE || key == SDLK_m)
        mMenu.Close();
    mbOverlayDirty = true;
}

void CViewWindow::SetMark(long mark)
{
    CTimeline timeline = Timeline();
    if (!timeline.Shown())
        return;
    mViews.SetMark(timeline.Clamp(mark));
    mClock.Seek(mViews.Mark());
    mbFrameDirty = true;
}

void CViewWindow::TogglePlay()
{
    mClock.SetNodeMs(RecordedNodeMs(mFile, mOptions.rate));
    mClock.SetNodes(PlayedNodes(mViews.Drawn(), mViews.LayerPaths(), mViews.ShownLayers()));
    if (!mClock.Playing())
        mClock.Seek(std::max(0L, mViews.Mark()));
    mClock.TogglePlay();
    mLastTick = std::chrono::steady_clock::now();
    mbPlayed = true;
    mViews.SetMark(mClock.Node());
}

void CViewWindow::Tick(double ms)
{
    mClock.SetNodes(PlayedNodes(mViews.Drawn(), mViews.LayerPaths(), mViews.ShownLayers()));
    mClock.Advance(ms);
    mViews.SetMark(mClock.Node());
    mbFrameDirty = true;
}

void CViewWindow::MeasureRace()
{
    const CDrawnPaths& drawn = mViews.Drawn();
    const CDrawnPaths& layers = mViews.LayerPaths();
    size_t key[3] = {drawn.Vertices().size(), layers.Vertices().size(), mViews.ShownLayers().size()};
    if (!mAlong.empty() && std::equal(key, key + 3, mAlongKey))
        return;
    std::copy(key, key + 3, mAlongKey);
    mAlong.clear();
    const CDrawnStrip* own = FirstPath(drawn, 0, drawn.Strips().size());
    mAlong.push_back(own ? DistancesAlong(drawn, *own) : std::vector<double>());
    for (const CDrawnLayer& layer : mViews.ShownLayers())
    {
        const CDrawnStrip* strip = FirstPath(layers, layer.firstStrip, layer.stripCount);
        mAlong.push_back(strip ? DistancesAlong(layers, *strip) : std::vector<double>());
    }
}

void CViewWindow::HandleKey(const SDL_Keysym& key)
{
    // An open menu takes over the keyboard, so no binding runs while it is shown.
    if (mMenu.IsOpen())
        return HandleMenuKey(key.sym);
    bool shift = (key.mod & KMOD_SHIFT) != 0;
    const CKeyBinding* binding = FindKeyBinding(key.sym, shift, (key.mod & KMOD_CTRL) != 0);
    if (mbHelp && binding)
    {
        // Any key closes the help; H and the other help keys do no more.
        mbHelp = false;
        mbOverlayDirty = true;
        // Q and Escape only close the help here, so quitting takes another press. Other bound keys
        // close it and then do their work; a key without a binding leaves it open.
        if (binding->command == WINDOW_HELP || binding->command == WINDOW_QUIT)
            return;
    }
    if (binding)
        RunKey(*binding, shift);
}

void CViewWindow::RunKey(const CKeyBinding& binding, bool shift)
{
    int arg = binding.argument;
    switch (binding.command)
    {
    case WINDOW_SHOW_VIEW:
        mControl.Show((EViewKind)arg);
        break;
    case WINDOW_PRESET:
        mControl.Show(VIEW_3D);
        mViews.SetPreset((ECameraPreset)arg);
        break;
    case WINDOW_TOGGLE_TOP:
        mControl.Show(VIEW_3D);
        mViews.SetPreset(mViews.View(VIEW_3D).preset == PRESET_TOP ? PRESET_PERSPECTIVE : PRESET_TOP);
        break;
    case WINDOW_QUARTERS:
        mControl.ToggleQuarters();
        break;
    case WINDOW_FRAME:
        mViews.Frame(mControl.Current());
        break;
    case WINDOW_RELOAD:
        return ReloadModules();
    case WINDOW_RESET:
        mViews.Reset(mControl.Current());
        break;
    case WINDOW_ARROW:
    {
        int right = arg > 1 ? 1 : arg < -1 ? -1 : 0;
        mControl.Arrow(right, arg - right * 3, shift);
        break;
    }
    case WINDOW_ZOOM:
        mControl.ZoomStep(arg);
        break;
    case WINDOW_MARK_STEP:
        SetMark(std::max(0L, mViews.Mark()) + arg);
        break;
    case WINDOW_MARK_START:
        SetMark(0);
        break;
    case WINDOW_MARK_END:
        SetMark(LONG_MAX);
        break;
    case WINDOW_PLAY:
        TogglePlay();
        break;
    case WINDOW_SPEED:
        if (arg > 0)
            mClock.Faster();
        else
            mClock.Slower();
        mbOverlayDirty = true;
        return;
    case WINDOW_LOOP:
        mClock.ToggleLoop();
        mbOverlayDirty = true;
        return;
    case WINDOW_LAYERS:
        mViews.ToggleLayers();
        break;
    case WINDOW_MARKS:
        mViews.ToggleMarks();
        break;
    case WINDOW_HEATMAP:
        mControl.Show(VIEW_3D);
        mViews.CycleHeatmap();
        break;
    case WINDOW_COLOUR:
        mViews.CycleColour();
        break;
    case WINDOW_MAP_STYLE:
        mViews.CycleMapStyle();
        break;
    case WINDOW_SEE_THROUGH:
        mViews.ToggleMapSeeThrough();
        break;
    case WINDOW_MENU:
        mMenu.Open(8, 8);
        mbOverlayDirty = true;
        return;
    case WINDOW_SAVE:
        return SavePicture();
    case WINDOW_HELP:
        mbHelp = true;
        mbOverlayDirty = true;
        return;
    case WINDOW_QUIT:
        mbQuit = true;
        return;
    }
    mbFrameDirty = true;
}

void CViewWindow::DragTimeline(int x)
{
    SetMark(Timeline().VertexAt(x, mViews.Width()));
}

void CViewWindow::Pick(bool second)
{
    CPathNode node;
    if (!mViews.PickVertex(mControl.PressedX(), mControl.PressedY(), PICK_RADIUS, node))
    {
        mPicked.clear();
        fputs("vekhost: picked nothing\n", stderr);
    }
    else
    {
        if (!second || mPicked.empty())
            mPicked.clear();
        else if (mPicked.size() == 2)
            mPicked.erase(mPicked.begin());
        mPicked.push_back(node);
        std::string said = DescribePicked(mPicked);
        fprintf(stderr, "vekhost: picked %s\n", said.c_str());
    }
    mViews.SetPicked(mPicked);
    mbFrameDirty = true;
}

void CViewWindow::HandleButton(const SDL_MouseButtonEvent& button)
{
    if (button.type == SDL_MOUSEBUTTONUP && mbTimelineDrag)
    {
        mbTimelineDrag = false;
        return;
    }
    if (button.type == SDL_MOUSEBUTTONDOWN && button.button == SDL_BUTTON_LEFT && !mMenu.IsOpen() &&
        Timeline().Contains(button.y, mViews.Height() - mOverlay.text.bar))
    {
        mbTimelineDrag = true;
        return DragTimeline(button.x);
    }
    if (button.type == SDL_MOUSEBUTTONUP)
    {
        bool clicked = mControl.Release(button.button);
        if (clicked && button.button == SDL_BUTTON_RIGHT)
            mMenu.Open(button.x, button.y);
        else if (clicked && button.button == SDL_BUTTON_LEFT && mControl.PressedView() == VIEW_3D)
            Pick((SDL_GetModState() & KMOD_SHIFT) != 0);
        mbOverlayDirty = true;
        return;
    }
    if (mMenu.IsOpen())
    {
        // A click picks the command under it; anywhere else it closes the menu.
        const std::string* command = mMenu.PickAt(button.x, button.y);
        mMenu.Close();
        if (command)
            RunCommand(*command);
        mbOverlayDirty = true;
        return;
    }
    mControl.Press(button.button, button.x, button.y);
}

void CViewWindow::Handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        mbQuit = true;
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        HandleKey(event.key.keysym);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleButton(event.button);
        break;
    case SDL_MOUSEMOTION:
        if (mbTimelineDrag)
        {
            DragTimeline(event.motion.x);
            break;
        }
        mControl.Motion(event.motion.x, event.motion.y);
        if (event.motion.state)
            mbFrameDirty = true;
        else
            mbOverlayDirty = true;
        break;
    case SDL_MOUSEWHEEL:
    {
        int x, y;
        SDL_GetMouseState(&x, &y);
        mControl.Wheel(event.wheel.y, x, y);
        mbFrameDirty = true;
        break;
    }
    case SDL_SYSWMEVENT:
        if (mAck.Note(*event.syswm.msg))
        {
            mbOverlayDirty = true;
            if (mStepMs > 0 && mClock.Playing())
                Tick(mStepMs);
        }
        else
            mDrops.CheckList(*event.syswm.msg);
        break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        HandleDrop(event);
        break;
    default:
        if (event.type == g_fileChangedEvent)
            mbReload = true;
        if (event.type == g_mapChangedEvent)
            mbMapChanged = true;
        mModules.Note(event);
        break;
    }
}

void CViewWindow::HandleWindowEvent(const SDL_WindowEvent& event)
{
    mbOverlayDirty = true;
    if (event.event != SDL_WINDOWEVENT_SIZE_CHANGED)
        return;
    mbResizePending = true;
    mResizeDue = SDL_GetTicks() + RESIZE_SETTLE_MS;
}

void CViewWindow::ApplyResize()
{
    // The size to draw at is the drawable's own: the window may have been
    // given another size than the one it was told of, or asked for.
    mbResizePending = false;
    int width = 0, height = 0;
    mpPresenter->OutputSize(width, height);
    width = std::max(1, std::min(width, 16384));
    height = std::max(1, std::min(height, 16384));
    std::string error;
    if (!mViews.Resize(width, height, error))
    {
        PrintfTerminalText(stderr, "vekhost: %s\n", error.c_str());
        return;
    }
    mControl.Resize(width, height);
    mbFrameDirty = true;
}

void CViewWindow::HandleDrop(const SDL_Event& event)
{
    CDropBatch::CLoad load;
    bool ended = mDrops.Take(event.type, event.type == SDL_DROPFILE ? event.drop.file : nullptr, load);
    if (event.drop.file)
        SDL_free(event.drop.file);
    if (!ended)
        return;
    if (load.skipped > 0)
        PrintfTerminalText(stderr, "vekhost: %d files were dropped; loading the last one, '%s', and skipping %d\n",
                           load.skipped + 1, load.file.c_str(), load.skipped);
    if (IsMapFileName(load.file))
        ShowMap(load.file);
    else
        LoadFile(load.file);
}

bool CViewWindow::WaitEvent(SDL_Event& event)
{
    // Playing in real time, the window wakes for the next frame; the event
    // it makes up then does nothing.
    if (!mbResizePending && mClock.Playing() && mStepMs == 0)
    {
        if (!SDL_WaitEventTimeout(&event, PLAY_FRAME_MS))
            event.type = SDL_FIRSTEVENT;
        return true;
    }
    if (!mbResizePending)
        return SDL_WaitEvent(&event) != 0;
    for (;;)
    {
        Uint32 now = SDL_GetTicks();
        if (!SDL_TICKS_PASSED(now, mResizeDue) && SDL_WaitEventTimeout(&event, (int)(mResizeDue - now)))
            return true;
        if (SDL_TICKS_PASSED(SDL_GetTicks(), mResizeDue))
        {
            ApplyResize();
            event.type = SDL_USEREVENT;
            event.user.type = 0;
            return true;
        }
    }
}

bool CViewWindow::Turn(std::string& error)
{
    if (!mbResizePending && !FrameFitsDrawable())
        ApplyResize();
    if (mbFrameDirty)
    {
        if (!Draw(error))
            return false;
        mbFrameDirty = false;
    }
    if (mbOverlayDirty)
        Present();
    SDL_Event event;
    if (!WaitEvent(event))
    {
        error = std::string("the window's events stopped: ") + SDL_GetError();
        return false;
    }
    do
        Handle(event);
    while (!mbQuit && SDL_PollEvent(&event));
    if (mClock.Playing() && mStepMs == 0)
    {
        auto now = std::chrono::steady_clock::now();
        Tick(std::chrono::duration<double, std::milli>(now - mLastTick).count());
        mLastTick = now;
    }
    if (mModules.TakePending() && !mbQuit)
        ReloadModules();
    if (mbReload && !mbQuit)
    {
        mbReload = false;
        std::string file = mFile;
        LoadFile(file);
    }
    if (mbMapChanged && !mbQuit)
    {
        mbMapChanged = false;
        ShowMap(mWatchedMap);
    }
    return true;
}

void CViewWindow::ShowDropped(const std::string& crashLine)
{
    mMenu.Close();
    mConsoleLine = crashLine;
    mConsolePartial.clear();
    mItems = mSession.CommandList();
    mMenu.Refresh();
    mViews.SceneChanged();
    mbFrameDirty = true;
    mbOverlayDirty = true;
}

bool CViewWindow::Run(std::string& error)
{
    while (!mbQuit)
    {
        bool turned = true;
        std::string crashLine;
        if (!mModules.Guarded([&] { turned = Turn(error); }, crashLine))
            ShowDropped(crashLine);
        else if (!turned)
            return false;
    }
    return true;
}

} // namespace

bool RunViewWindow(CHostSession& session, const CHostOptions& options, std::string& error)
{
    CViewWindow window(session, options);
    // Stops at the first step that fails, which leaves its reason in error; a failing action thus
    // ends the run before a window appears. The window's destructor cleans up in each case.
    return window.RunActions(error) && window.Open(error) && window.Run(error);
}
