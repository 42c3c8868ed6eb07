// The checks of the plugin's view hooks and of what its windows draw.
#include "checkcontext.h"
#include "checks.h"
#include "glcheck.h"
#include "harness.h"
#include "viewproxies.h"

// Needs at least one problem, since front() of an empty list is undefined; callers test for empty
// first. Three problems give the first one followed by " (and 2 more)".
std::string FirstOf(const std::vector<std::string>& problems)
{
    std::string text = problems.front();
    if (problems.size() > 1)
        text += " (and " + std::to_string(problems.size() - 1) + " more)";
    return text;
}

namespace
{

// Initialises the plugin and redraws every view after the initialisation
// and after each command; false (the check failed) when it could not.
bool DrawEverything(CCheckContext& check, CPluginHarness& harness)
{
    // StartPlugin has given the verdict itself when it returns false, so no second one is made
    // here.
    if (!StartPlugin(check, harness))
        return false;
    std::string error;
    bool drawn = harness.Redraw("after VEKPlug_Init", error);
    // Once a redraw fails, drawn stays false and the && skips the later ones, so error keeps the
    // text of the first failure. The remaining commands still run.
    harness.DispatchAll([&](const std::string& situation) { drawn = drawn && harness.Redraw(situation, error); });
    if (!drawn)
        check.Fail("cannot draw the views: " + error);
    return drawn;
}

// Counts what the GL check has seen so far, so it is called after the drawing; it gives "1 window
// draw" but "0 window draws".
std::string Draws()
{
    int draws = g_GLCheck.WindowDraws();
    return std::to_string(draws) + (draws == 1 ? " window draw" : " window draws");
}

// Draws everything and reports one kind of the GL check's problems, the
// first with advice after it.
void CheckDrawing(CCheckContext& check, const std::vector<std::string>& (CGLCheck::*problems)() const,
                  const std::string& passed, const std::string& advice = "")
{
    // The problems are read while the harness still exists and without stopping it, so only the
    // start, the commands and their redraws are judged. The text in passed follows the count
    // directly, which is why callers begin it with a comma.
    CPluginHarness harness(check);
    if (!DrawEverything(check, harness))
        return;
    const std::vector<std::string>& found = (g_GLCheck.*problems)();
    if (found.empty())
        check.Pass(Draws() + passed);
    else
        check.Fail(FirstOf(found) + advice);
}

} // namespace

// Tests the hooked views after the start and after each command, so a view released too early is
// noticed near the command that did it.
void CheckViewReferences(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    g_ViewProxies.CheckAlive();
    harness.DispatchAll([](const std::string&) { g_ViewProxies.CheckAlive(); });
    // The hooks are dropped before the problems are asked for, because a reference may rightly be
    // held until then; only afterwards does one not given back count.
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
    CheckDrawing(check, &CGLCheck::BalanceProblems,
                 ", each balanced: glBegin with glEnd, pushes with pops, only vertex data in between");
}

void CheckGLOutside(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    // Nothing is redrawn between the commands, unlike in the checks that go through
    // DrawEverything.
    harness.DispatchAll([](const std::string&) {});
    const std::vector<std::string>& calls = g_GLCheck.OutsideCalls();
    if (calls.empty())
        check.Pass("no GL call in any command");
    else
        check.Fail(FirstOf(calls) + ", outside any window's drawing, where no GL context is current: draw only in "
                   "Draw2D or Draw3D; in a command, change the plugin's state and let the next redraw show it");
}

void CheckGLState(CCheckContext& check)
{
    CheckDrawing(check, &CGLCheck::StateProblems, ", each leaving the GL state as it found it",
                 ": the host's grid and the other windows draw with what a window leaves, so put back what it "
                 "changes (glPushAttrib and glPopAttrib around the change, glPushMatrix and glPopMatrix around a "
                 "matrix's)");
}

// Gives no advice, so a failure shows only the first problem and the number of others.
void CheckGLErrors(CCheckContext& check)
{
    CheckDrawing(check, &CGLCheck::ErrorProblems, ", no GL error after any");
}
