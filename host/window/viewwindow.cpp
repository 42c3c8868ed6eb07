#include "viewwindow.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <vector>

#include "cli/session.h"
#include "commandmenu.h"
#include "filewatch.h"
#include "framepresenter.h"
#include "gl/pngwriter.h"
#include "pathprompt.h"
#include "services/console.h"
#include "services/filedialog.h"
#include "services/pluginmanager.h"
#include "viewcontrol.h"
#include "viewfiles.h"

const char* const NO_DISPLAY_MESSAGE =
    "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); use -o FILE.png to render to a file";

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* value = getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

namespace
{

// The SDL event a file change posts, from the watching thread.
Uint32 g_fileChangedEvent;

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

void PostFileChanged()
{
    SDL_Event event = {};
    event.type = g_fileChangedEvent;
    SDL_PushEvent(&event);
}

const char* const VIEW_TAGS[VIEW_KIND_COUNT] = {"yz", "xz", "xy", "3d"};

// The file the actions loaded last, the one the window starts on.
std::string LoadedByActions(const CHostOptions& options)
{
    std::string file;
    for (const CHostAction& action : options.actions)
        if (action.kind == ACTION_LOAD)
            file = action.hasArgument ? action.argument : "";
    return file;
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
    void HandleMenuKey(SDL_Keycode key);
    void HandleButton(const SDL_MouseButtonEvent& button);
    void RunCommand(const std::string& command, const char* answer);
    void SetFile(const std::string& file);
    void SavePicture();
    bool AskInWindow(const char* title, const char* types, std::string& chosen);
    void KeepConsole(const char* text);

    static CViewWindow* s_pActive;

    CHostSession& mSession;
    const CHostOptions& mOptions;
    CEditorViews& mViews;
    CViewControl mControl;
    std::vector<std::string> mItems;
    CCommandMenu mMenu;
    CPathPrompt mPrompt;
    CFileWatch mWatch;
    SDL_Window* mpWindow = nullptr;
    SDL_Renderer* mpRenderer = nullptr;
    CFramePresenter* mpPresenter = nullptr;
    COverlay mOverlay;
    char mStatus[512] = "";
    std::string mFile;
    std::string mConsoleLine;
    std::string mConsolePartial;
    std::string mDispatching;
    std::string mSwallowText;
    double mFrameMs = 0;
    bool mbFrameDirty = true;
    bool mbOverlayDirty = true;
    bool mbPrompting = false;
    bool mbQuit = false;
    bool mbReload = false;
};

CViewWindow* CViewWindow::s_pActive = nullptr;

CViewWindow::CViewWindow(CHostSession& session, const CHostOptions& options)
    : mSession(session), mOptions(options), mViews(session.Views()),
      mControl(session.Views(), options.width, options.height),
      mItems(SplitCommandList(session.Plugin().table->m_pfnVEKPlug_GetCommandList())),
      mMenu(mItems, CFramePresenter::LINE_HEIGHT), mWatch(PostFileChanged)
{
}

CViewWindow::~CViewWindow()
{
    mWatch.Stop();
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
    // Installed before SDL starts: SDL keeps the handler it finds, chains to
    // it and puts it back when it closes its connections, which is when
    // that error arrives.
    g_previousXErrorHandler = XSetErrorHandler(IgnoreWakeupToClosedWindow);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    g_fileChangedEvent = SDL_RegisterEvents(1);
    mpWindow = SDL_CreateWindow("vekhost view", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mOptions.width,
                                mOptions.height, SDL_WINDOW_SHOWN);
    if (mpWindow)
        mpRenderer = SDL_CreateRenderer(mpWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!mpRenderer)
    {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    mpPresenter = new CFramePresenter(mpRenderer);
    g_FileDialog.SetAsker(Ask);
    SetFile(LoadedByActions(mOptions));
    return mViews.Ready(error);
}

bool CViewWindow::RunActions(std::string& error)
{
    s_pActive = this;
    SetConsoleTap(Tap);
    for (const CHostAction& action : mOptions.actions)
        if (!RunAction(mSession, action, error))
            return false;
    return mOptions.renderFile.empty() || mViews.Render(mOptions.renderFile, mOptions.allowEmpty, error);
}

void CViewWindow::SetFile(const std::string& file)
{
    if (!mpWindow)
        return;
    std::string title = "vekhost view - " + mSession.Plugin().name + (file.empty() ? "" : " - " + BaseName(file));
    SDL_SetWindowTitle(mpWindow, title.c_str());
    bool another = file != mFile;
    mFile = file;
    std::string error;
    if (mOptions.watch && another && !file.empty() && !mWatch.Start(file, error))
        fprintf(stderr, "vekhost: %s\n", error.c_str());
}

void CViewWindow::KeepConsole(const char* text)
{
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

void CViewWindow::ComposeOverlay()
{
    const std::string& console = mConsolePartial.empty() ? mConsoleLine : mConsolePartial;
    int n = snprintf(mStatus, sizeof mStatus, "%s | %s | %s | %s", ViewName(mControl.Current()),
                     mSession.Plugin().name.c_str(), mFile.empty() ? "no file" : BaseName(mFile).c_str(),
                     console.c_str());
    if (mOptions.fps && n > 0 && (size_t)n < sizeof mStatus)
        snprintf(mStatus + n, sizeof mStatus - n, " | %.1f ms a frame", mFrameMs);
    mOverlay.status = mStatus;
    mOverlay.prompt = mbPrompting ? mPrompt.Line().c_str() : nullptr;
    mOverlay.menu = mMenu.IsOpen() ? &mMenu : nullptr;
}

void CViewWindow::Present()
{
    ComposeOverlay();
    mpPresenter->Present(mOverlay);
    mbOverlayDirty = false;
}

void CViewWindow::RunCommand(const std::string& command, const char* answer)
{
    mMenu.Close();
    if (answer)
        g_FileDialog.Answer(answer);
    mDispatching = command;
    mSession.Dispatch(command.c_str());
    mDispatching.clear();
    g_FileDialog.Answer(nullptr);
    if (answer)
        SetFile(answer);
    fflush(stdout);
    mbFrameDirty = true;
}

bool CViewWindow::AskInWindow(const char* title, const char* types, std::string& chosen)
{
    // The dialog is modal: the plugin waits in its command, so the frame
    // is shown as it was and not drawn again meanwhile.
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
            if (done)
                ;
            else if (event.type == SDL_TEXTINPUT)
            {
                // The text of the number key that picked the command is no
                // part of the answer.
                if (mSwallowText.empty() || mSwallowText != event.text.text)
                    mPrompt.Insert(event.text.text);
                mSwallowText.clear();
            }
            else if (event.type == SDL_DROPFILE)
            {
                chosen = event.drop.file;
                answered = done = true;
            }
            else if (event.type == SDL_QUIT)
                mbQuit = done = true;
            else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE)
                mPrompt.Backspace();
            else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_TAB)
                mPrompt.Complete();
            else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
                done = true;
            else if (event.type == SDL_KEYDOWN &&
                     (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
            {
                chosen = mPrompt.Text();
                answered = done = true;
            }
            if (event.type == SDL_KEYDOWN)
                mSwallowText.clear();
            if (event.type == SDL_DROPFILE)
                SDL_free(event.drop.file);
        } while (SDL_PollEvent(&event));
    }
    mbPrompting = false;
    mbOverlayDirty = true;
    if (answered && mDispatching == "LOAD...")
        SetFile(chosen);
    return answered;
}

void CViewWindow::SavePicture()
{
    std::string error;
    if (mbFrameDirty && !Draw(error))
        return;
    mbFrameDirty = false;
    std::string path = PicturePath(mFile, mControl.Quarters() ? "views" : VIEW_TAGS[mControl.Current()]);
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
    mConsolePartial.clear();
    mbOverlayDirty = true;
}

void CViewWindow::HandleMenuKey(SDL_Keycode key)
{
    if (key >= SDLK_1 && key <= SDLK_9)
    {
        if (const std::string* command = mMenu.PickNumber(key - SDLK_0))
        {
            mSwallowText = std::string(1, (char)key);
            RunCommand(*command, nullptr);
            mSwallowText.clear();
        }
    }
    else if (key == SDLK_ESCAPE || key == SDLK_m)
        mMenu.Close();
    mbOverlayDirty = true;
}

void CViewWindow::HandleKey(const SDL_Keysym& key)
{
    static const EViewKind BY_NUMBER[] = {VIEW_3D, VIEW_XY, VIEW_XZ, VIEW_YZ};
    if (mMenu.IsOpen())
        return HandleMenuKey(key.sym);
    bool across = (key.mod & KMOD_SHIFT) != 0;
    switch (key.sym)
    {
    case SDLK_1:
    case SDLK_2:
    case SDLK_3:
    case SDLK_4:
        mControl.Show(BY_NUMBER[key.sym - SDLK_1]);
        break;
    case SDLK_TAB:
        mControl.ToggleQuarters();
        break;
    case SDLK_f:
        mViews.Frame(mControl.Current());
        break;
    case SDLK_r:
        mViews.Reset(mControl.Current());
        break;
    case SDLK_LEFT:
        mControl.Arrow(-1, 0, across);
        break;
    case SDLK_RIGHT:
        mControl.Arrow(1, 0, across);
        break;
    case SDLK_UP:
        mControl.Arrow(0, 1, across);
        break;
    case SDLK_DOWN:
        mControl.Arrow(0, -1, across);
        break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        mControl.ZoomStep(1);
        break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        mControl.ZoomStep(-1);
        break;
    case SDLK_m:
        mMenu.Open(8, 8);
        mbOverlayDirty = true;
        return;
    case SDLK_s:
        return SavePicture();
    case SDLK_q:
    case SDLK_ESCAPE:
        mbQuit = true;
        return;
    default:
        return;
    }
    mbFrameDirty = true;
}

void CViewWindow::HandleButton(const SDL_MouseButtonEvent& button)
{
    if (button.type == SDL_MOUSEBUTTONUP)
    {
        if (mControl.Release(button.button))
            mMenu.Open(button.x, button.y);
        mbOverlayDirty = true;
        return;
    }
    if (mMenu.IsOpen())
    {
        // A click picks the command under it; anywhere else it closes the menu.
        const std::string* command = mMenu.PickAt(button.x, button.y);
        mMenu.Close();
        if (command)
            RunCommand(*command, nullptr);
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
        mbOverlayDirty = true;
        break;
    case SDL_KEYDOWN:
        HandleKey(event.key.keysym);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleButton(event.button);
        break;
    case SDL_MOUSEMOTION:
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
    case SDL_DROPFILE:
    {
        std::string path = event.drop.file;
        SDL_free(event.drop.file);
        RunCommand("LOAD...", path.c_str());
        break;
    }
    default:
        if (event.type == g_fileChangedEvent)
            mbReload = true;
        break;
    }
}

bool CViewWindow::Run(std::string& error)
{
    while (!mbQuit)
    {
        if (mbFrameDirty)
        {
            if (!Draw(error))
                return false;
            mbFrameDirty = false;
        }
        if (mbOverlayDirty)
            Present();
        SDL_Event event;
        if (!SDL_WaitEvent(&event))
        {
            error = std::string("the window's events stopped: ") + SDL_GetError();
            return false;
        }
        do
            Handle(event);
        while (!mbQuit && SDL_PollEvent(&event));
        if (mbReload && !mbQuit)
        {
            mbReload = false;
            std::string file = mFile;
            RunCommand("LOAD...", file.c_str());
        }
    }
    return true;
}

} // namespace

bool RunViewWindow(CHostSession& session, const CHostOptions& options, std::string& error)
{
    CViewWindow window(session, options);
    return window.RunActions(error) && window.Open(error) && window.Run(error);
}
