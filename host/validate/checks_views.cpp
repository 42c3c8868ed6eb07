// The checks of the plugin's view hooks and of what its windows draw.
#include "checkcontext.h"
#include "checks.h"
#include "glcheck.h"
#include "harness.h"
#include "viewproxies.h"

namespace
{

std::string Joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (size_t i = 0; i < items.size(); i++)
        text += (i == 0 ? "" : separator) + items[i];
    return text;
}

// The first problem, and how many more there were.
std::string FirstOf(const std::vector<std::string>& problems)
{
    std::string text = problems.front();
    if (problems.size() > 1)
        text += " (and " + std::to_string(problems.size() - 1) + " more)";
    return text;
}

// Initialises the plugin and redraws every view after the initialisation
// and after each command; false (the check failed) when it could not.
bool DrawEverything(CCheckContext& check, CPluginHarness& harness)
{
    if (!StartPlugin(check, harness))
        return false;
    std::string error;
    bool drawn = harness.Redraw("after VEKPlug_Init", error);
    harness.DispatchAll([&](const std::string& situation) { drawn = drawn && harness.Redraw(situation, error); });
    if (!drawn)
        check.Fail("cannot draw the views: " + error);
    return drawn;
}

std::string Draws()
{
    int draws = g_GLCheck.WindowDraws();
    return std::to_string(draws) + (draws == 1 ? " window draw" : " window draws");
}

} // namespace

void CheckViewReferences(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    g_ViewProxies.CheckAlive();
    harness.DispatchAll([](const std::string&) { g_ViewProxies.CheckAlive(); });
    harness.DropHooks();
    std::vector<std::string> problems = g_ViewProxies.Problems();
    if (problems.empty())
        check.Pass(g_ViewProxies.Hooked() + " hooked; the host's references (IncRef at the hook) all given back "
                                             "(DecRef at the unhook or the drop)");
    else
        check.Fail(Joined(problems, "; "));
}

void CheckGLBalance(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!DrawEverything(check, harness))
        return;
    const std::vector<std::string>& problems = g_GLCheck.BalanceProblems();
    if (problems.empty())
        check.Pass(Draws() + ", each balanced: glBegin with glEnd, pushes with pops, only vertex data in between");
    else
        check.Fail(FirstOf(problems));
}

void CheckGLErrors(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!DrawEverything(check, harness))
        return;
    const std::vector<std::string>& problems = g_GLCheck.ErrorProblems();
    if (problems.empty())
        check.Pass(Draws() + ", no GL error after any");
    else
        check.Fail(FirstOf(problems));
}
