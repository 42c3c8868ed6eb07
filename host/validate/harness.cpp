#include "harness.h"

#include <pthread.h>
#include <stdio.h>

#include "checkcontext.h"
#include "gl/views.h"
#include "glcheck.h"
#include "services/filedialog.h"
#include "services/filetypes.h"
#include "services/projectkeys.h"
#include "services/viewhooks.h"
#include "viewproxies.h"

namespace
{

std::string g_CapturedLog;

// Stand-ins for the editor's application and main window, as vekhost has.
int g_hostApp;
int g_mainWidget;

// Small views: the checks look at what is drawn, not at the picture.
const int VIEW_SIZE = 64;

CEditorViews& Views()
{
    static CEditorViews views(VIEW_SIZE, VIEW_SIZE, nullptr);
    return views;
}

std::string Quoted(const std::string& command)
{
    return "'" + command + "'";
}

} // namespace

const std::string& CapturedLog()
{
    return g_CapturedLog;
}

void ClearCapturedLog()
{
    g_CapturedLog.clear();
}

void CaptureLogSink(const char* format, va_list args)
{
    char buffer[4096];
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    if (length > 0)
        g_CapturedLog.append(buffer, (size_t)length < sizeof buffer ? (size_t)length : sizeof buffer - 1);
}

void CPluginHarness::NoteTime(const std::string& call, const CTimer& timer)
{
    if (timer.Milliseconds() > mCheck.Settings().slowMs)
        mSlowCalls.push_back(call);
}

CPluginHarness::CPluginHarness(CCheckContext& check) : mCheck(check), mSearchPath(check.Files().moduleFolder + "/")
{
}

CPluginHarness::~CPluginHarness()
{
    Stop();
}

bool CPluginHarness::Start(std::string& error)
{
    Load();
    return Resolve(error);
}

void CPluginHarness::Load()
{
    g_HostActivity.Reset();
    g_HostActivity.hostThread = pthread_self();
    g_GLCheck.Reset();
    g_ViewProxies.Clear();
    ClearCapturedLog();
    g_ProjectKeys.Set("basepath", mCheck.Files().dataFolder + "/");
    mClient.emplace();
    mServer.emplace();
    mTranscript = CResolutionTranscript();
    mServer->SetObserver(&mTranscript);
    mbStarted = true;
    mbHooksDropped = false;
    mServer->AddSearchPath(&mSearchPath[0]);
    mCheck.Step("loading the module (dlopen and Vonex_EnumerateInterfaces)");
    mServer->Initialize(nullptr, CaptureLogSink);
    mServer->EnumerateBuiltinModule(&*mClient);
}

bool CPluginHarness::Resolve(std::string& error)
{
    mCheck.Step("resolving the host's requirements (RequestAPI)");
    mbResolved = mServer->Resolve(&*mClient);
    std::vector<CLoadedPlugin> plugins = mClient->Plugins().FilledPlugins();
    if (plugins.empty())
    {
        error = "no \"plugin\" API was resolved";
        return false;
    }
    mPlugin = plugins.front();
    return true;
}

void CPluginHarness::Init()
{
    mCheck.Step("VEKPlug_Init");
    CTimer timer;
    mPlugin.table->m_pfnVEKPlug_Init(&g_hostApp, &g_mainWidget);
    NoteTime("VEKPlug_Init", timer);
}

std::vector<std::string> CPluginHarness::Commands() const
{
    std::vector<std::string> commands;
    for (const std::string& item : SplitCommandList(mPlugin.table->m_pfnVEKPlug_GetCommandList()))
        if (!item.empty() && !IsSeparator(item))
            commands.push_back(item);
    return commands;
}

void CPluginHarness::Dispatch(const std::string& command, const char* answer, const std::string& step)
{
    mCheck.Step(step);
    g_FileDialog.Answer(answer);
    g_GLCheck.SetCommand(step);
    vec_t vMin[3] = {0, 0, 0};
    vec_t vMax[3] = {0, 0, 0};
    CTimer timer;
    mPlugin.table->m_pfnVEKPlug_Dispatch(command.c_str(), vMin, vMax, false);
    NoteTime(step, timer);
    g_GLCheck.SetCommand("");
    g_FileDialog.Answer(nullptr);
}

void CPluginHarness::DispatchAll(const std::function<void(const std::string&)>& after)
{
    const CModuleFiles& files = mCheck.Files();
    for (const std::string& command : Commands())
    {
        std::string step = "command " + Quoted(command);
        int dialogs = g_HostActivity.dialogsOpened;
        Dispatch(command, nullptr, step);
        after("after " + step);
        if (g_HostActivity.dialogsOpened == dialogs)
            continue;
        std::string withRecording = step + " (with a recording chosen)";
        Dispatch(command, files.recording.c_str(), withRecording);
        after("after " + withRecording);
        std::string withGarbage = step + " (with a file of garbage chosen)";
        Dispatch(command, files.garbage.c_str(), withGarbage);
        after("after " + withGarbage);
    }
}

bool CPluginHarness::Redraw(const std::string& situation, std::string& error)
{
    mCheck.Step("redraw " + situation);
    g_GLCheck.SetSituation(situation);
    bool ok = Views().Redraw(error);
    g_GLCheck.SetSituation("");
    return ok;
}

void CPluginHarness::DropHooks()
{
    if (mbHooksDropped)
        return;
    mbHooksDropped = true;
    mCheck.Step("the host dropping its view hooks");
    g_ViewProxies.CheckAlive();
    g_ViewHooks.DropAll();
    g_ViewProxies.Dropped();
}

void CPluginHarness::Stop()
{
    if (!mbStarted)
        return;
    mbStarted = false;
    DropHooks();
    mCheck.Step("the module server's Shutdown (the clients shut down, the module is unloaded)");
    mServer->Shutdown();
    mServer.reset();
    mClient.reset();
    mPlugin = {"", nullptr};
    g_FileTypes.Clear();
}
