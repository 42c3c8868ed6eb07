/*
 * Drives one module through the session core: Load, Resolve, Init, then commands and redraws, and
 * Stop. Each step is named to the check before it runs, so the check knows where a run stood if it
 * ends there. What the run does is gathered in process-wide objects (host activity, GL check, view
 * proxies, captured log) that Load empties, so two runs must not overlap and a run's findings must
 * be read before the next Load.
 */
#include "harness.h"

#include <pthread.h>
#include <stdio.h>

#include "checkcontext.h"
#include "gl/views.h"
#include "glcheck.h"
#include "services/projectkeys.h"
#include "viewproxies.h"

namespace
{

// Small views: the checks look at what is drawn, not at the picture.
const int VIEW_SIZE = 64;

// Made on first use and then shared by every harness in the process, so the views outlive each
// harness whose core was given them.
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

// Only a call over the limit is listed: at a limit of 100 ms, one of exactly 100 is not. A call
// that is slow twice is listed twice.
void CPluginHarness::NoteTime(const std::string& call, const CTimer& timer)
{
    if (timer.Milliseconds() > mCheck.Settings().slowMs)
        mSlowCalls.push_back(call);
}

CPluginHarness::CPluginHarness(CCheckContext& check) : mCheck(check), mCore(Views())
{
}

// Does nothing more if the check already called Stop, or never called Load.
CPluginHarness::~CPluginHarness()
{
    Stop();
}

bool CPluginHarness::Start(std::string& error)
{
    Load();
    return Resolve(error);
}

// The shared records are emptied before any module code runs, as a module can already log while it
// is loaded. A configuration file that cannot be read does not stop the load; Resolve reports it.
void CPluginHarness::Load()
{
    g_HostActivity.Reset();
    // Set after the reset so that it stands: the thread that calls Load counts as the host's.
    g_HostActivity.hostThread = pthread_self();
    g_GLCheck.Reset();
    g_ViewProxies.Clear();
    ClearCapturedLog();
    // The folder comes without its final slash: "/data" is set as "/data/".
    g_ProjectKeys.Set("basepath", mCheck.Files().dataFolder + "/");
    mCore.Prepare(std::make_unique<CValidatorHostClient>());
    // The user named the module, and the file checks open it with the
    // dynamic loader as it is: where it lies is no reason to refuse it here.
    mCore.AllowUntrustedModules(true);
    // Set before the first module is loaded, so that Stop shuts the server down even if a later
    // step fails.
    mbStarted = true;
    mbHooksDropped = false;
    mCheck.Step("loading the module (dlopen and Vonex_EnumerateInterfaces)");
    const CModuleFiles& files = mCheck.Files();
    mbConfigRead = mCore.LoadModules(files.configPath.empty() ? nullptr : files.configPath.c_str(), CaptureLogSink);
    // As vekhost loads its -m files: the client of the file loaded last
    // stands first, where resolution looks first, so the module under test
    // is loaded last.
    for (auto companion = files.companionPaths.rbegin(); companion != files.companionPaths.rend(); ++companion)
        mCore.LoadModuleFile(*companion);
    // With companions A and B given in that order, the loads run B, A, module, so resolution looks
    // at the module, then A, then B.
    mCore.LoadModuleFile(files.loadPath);
    mCore.AddHostClient();
}

// The result says whether a plugin table was filled, which is not the same as Resolved(): this can
// return true while the core reports its requirements as not all met.
bool CPluginHarness::Resolve(std::string& error)
{
    if (!mbConfigRead)
    {
        error = "the module server cannot read the module configuration file '" + mCheck.Files().inputs.configFile +
                "' (missing, or not well-formed XML)";
        return false;
    }
    mCheck.Step("resolving the host's requirements (RequestAPI)");
    mbResolved = mCore.Resolve();
    std::vector<CLoadedPlugin> plugins = mCore.FilledPlugins();
    if (plugins.empty())
    {
        error = "no \"plugin\" API was resolved";
        return false;
    }
    // If several plugins were filled, the first is the one every later step drives.
    mPlugin = plugins.front();
    return true;
}

void CPluginHarness::Init()
{
    mCheck.Step("VEKPlug_Init");
    // Started after the step is named, so that the naming is not counted in the call's time.
    CTimer timer;
    mCore.Init(mPlugin);
    NoteTime("VEKPlug_Init", timer);
}

// Asks the plugin's list anew at each call and keeps its order.
std::vector<std::string> CPluginHarness::Commands() const
{
    std::vector<std::string> commands;
    for (const std::string& item : mCore.CommandList(mPlugin))
        if (!item.empty() && !IsSeparator(item))
            commands.push_back(item);
    return commands;
}

void CPluginHarness::Dispatch(const std::string& command, const char* answer, const std::string& step)
{
    mCheck.Step(step);
    // While this is set, GL calls made outside a window's draw are noted under this step. It is
    // emptied after the call so that later ones are not laid to this command.
    g_GLCheck.SetCommand(step);
    CTimer timer;
    mCore.DispatchWithAnswer(mPlugin, command.c_str(), answer);
    NoteTime(step, timer);
    g_GLCheck.SetCommand("");
}

// Walks the list as it was at the start, even if a command changes it. With two answers, a command
// that opens the dialog is dispatched three times, and after runs three times, once behind each.
void CPluginHarness::DispatchAll(const std::function<void(const std::string&)>& after)
{
    const CModuleFiles& files = mCheck.Files();
    for (const std::string& command : Commands())
    {
        std::string step = "command " + Quoted(command);
        int dialogs = g_HostActivity.dialogsOpened;
        Dispatch(command, nullptr, step);
        after("after " + step);
        // An unchanged count means the command asked for no file, so the answers would make no
        // difference to it.
        if (g_HostActivity.dialogsOpened == dialogs)
            continue;
        for (const CDialogAnswer& answer : files.answers)
        {
            Dispatch(command, answer.file.c_str(), step + answer.label);
            after("after " + step + answer.label);
        }
    }
}

bool CPluginHarness::Redraw(const std::string& situation, std::string& error)
{
    mCheck.Step("redraw " + situation);
    // Set before the draw, because the GL check puts the situation into a problem's text as each
    // window ends.
    g_GLCheck.SetSituation(situation);
    bool ok = mCore.Draw(error);
    g_GLCheck.SetSituation("");
    return ok;
}

// A check may call this ahead of Stop; the flag makes the second call do nothing. CheckAlive has
// to run while the host still holds the hooks, and Dropped once it has let them go.
void CPluginHarness::DropHooks()
{
    if (mbHooksDropped)
        return;
    mbHooksDropped = true;
    mCheck.Step("the host dropping its view hooks");
    g_ViewProxies.CheckAlive();
    mCore.DropHooks();
    g_ViewProxies.Dropped();
}

void CPluginHarness::Stop()
{
    if (!mbStarted)
        return;
    mbStarted = false;
    // The hooks go while the module is still loaded, since the code behind them leaves with it.
    DropHooks();
    mCheck.Step("the module server's Shutdown (the clients shut down, the module is unloaded)");
    mCore.Shutdown();
    // Emptied so that nothing reaches the plugin's table after the unload. The list of slow calls
    // stays readable.
    mPlugin = {"", nullptr};
}
