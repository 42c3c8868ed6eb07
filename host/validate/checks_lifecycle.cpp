// The checks of the plugin's shutdown, of what it leaves behind and of what
// it writes on standard output.
#include <dlfcn.h>

#include <algorithm>

#include "checkcontext.h"
#include "checks.h"
#include "harness.h"
#include "helditems.h"
#include "resources.h"
#include "stdoutcapture.h"
#include "viewproxies.h"

namespace
{

// Rounds run before the heap is measured (caches fill, buffers reach their
// size), then the rounds measured.
const int WARMUP_ROUNDS = 4;
const int MEASURED_ROUNDS = 16;
// Growth per round below this is the dynamic loader's and the C library's
// own: malloc's statistics move by some bytes from round to round, and
// under AddressSanitizer the loader keeps about 130 bytes a round.
const long LEAK_TOLERANCE = 256;
// Anonymous mappings below this growth per round are the C library's and
// the GL's (caches of thread stacks and of arenas that come and go).
const long MAPPED_TOLERANCE = 64 << 10;

// One whole round: load, init, every command (each followed by a redraw when
// drawing), unload; false (the check failed) when the plugin did not start.
// kept counts the descriptors the module system kept: a client's Shutdown
// leaves a provided descriptor allocated while its count says requirements
// still point at it, and the server's Shutdown never counts them down, so
// every round keeps the descriptors of the APIs it served, by design.
bool RunRound(CCheckContext& check, bool drawing, long& kept)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return false;
    std::string error;
    harness.DispatchAll([&](const std::string& situation) {
        if (drawing)
            harness.Redraw(situation, error);
    });
    harness.Stop();
    kept += harness.Transcript().KeptDescriptors();
    return true;
}

// Runs of one command compared to show its leak: both past the few runs in
// which the plugin's and the host's buffers reach their size; and the growth
// per run below which it is the heap's noise.
// The comparison is made three times and the middle one counts: a buffer of
// the process that grows once (by a kilobyte or so) falls in one of them.
const int BASE_RUNS = 8;
const int EXTRA_RUNS = 16;
const int COMPARISONS = 3;
const long RUN_LEAK_TOLERANCE = 32;

// A round that runs one command, with one answer to its dialog, times
// times; the heap's growth over the whole round (the module unloaded).
long FocusedRound(CCheckContext& check, const std::string& command, const char* answer, const std::string& step,
                  int times, bool& started)
{
    // Each round gets the whole time limit.
    check.NewBudget();
    size_t before = HeapInUse();
    {
        CPluginHarness harness(check);
        started = StartPlugin(check, harness);
        if (!started)
            return 0;
        for (int run = 1; run <= times; run++)
            harness.Dispatch(command, answer, step + (run == 1 ? "" : ", run " + std::to_string(run)));
        harness.Stop();
    }
    return (long)HeapInUse() - (long)before;
}

// What one descriptor costs the heap, as the module system allocates it.
long DescriptorBytes()
{
    return (long)HeapCost(sizeof(APIDescriptor_t));
}

// What the module wrote on standard output outside the console's ranges.
std::string OutsideConsole(const std::string& output)
{
    std::string outside;
    off_t at = 0;
    for (const auto& range : g_HostActivity.consoleRanges)
    {
        if (range.first > at)
            outside += output.substr((size_t)at, (size_t)(range.first - at));
        at = std::max(at, range.second);
    }
    if ((size_t)at < output.size())
        outside += output.substr((size_t)at);
    return outside;
}

} // namespace

void CheckShutdown(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    harness.DispatchAll([](const std::string&) {});
    harness.Stop();
    check.Step("looking for the module after its unload");
    std::vector<std::string> problems = g_ViewProxies.Problems();
    if (!problems.empty())
    {
        check.Fail("during the shutdown: " + Joined(problems, "; "));
        return;
    }
    if (void* handle = dlopen(check.Files().loadPath.c_str(), RTLD_NOW | RTLD_NOLOAD))
    {
        dlclose(handle);
        check.Warn("the module stays loaded after the server closed it, so it cannot be reloaded fresh: it is "
                   "marked not to be unloaded (-z nodelete, or unique symbols of inline or template statics "
                   "exported: build it with vonex_add_module), or it opened itself");
        return;
    }
    check.Pass("the server shut the module down and unloaded it");
}

void CheckFiles(CCheckContext& check)
{
    CHeldItems files(HeldFiles());
    if (!WatchHeldItems(check, files, HeldFiles))
        return;
    check.Step("looking at the open files");
    std::vector<std::string> opened = files.Left(HeldFiles());
    if (!opened.empty())
        check.Fail("left " + std::to_string(opened.size()) + (opened.size() == 1 ? " file" : " files") +
                   " open after its unload: " + Joined(opened, ", ") + "; close each file it opens, on every path");
    else if (!files.FirstNew().empty())
        check.Warn(files.FirstSituation() + ": left " + Joined(files.FirstNew(), ", ") +
                   " open: close a file before the command returns, or open what the plugin keeps in "
                   "VEKPlug_Init");
    else
        check.Pass("no file left open");
}

void CheckRounds(CCheckContext& check)
{
    size_t heap = 0;
    size_t files = 0;
    size_t mapped = 0;
    long kept = 0;
    const int total = WARMUP_ROUNDS + MEASURED_ROUNDS;
    for (int round = 1; round <= total; round++)
    {
        // Each round gets the whole time limit, and names itself.
        check.NewBudget();
        check.SetStepPrefix("round " + std::to_string(round) + " of " + std::to_string(total) + ": ");
        if (round == WARMUP_ROUNDS + 1)
        {
            heap = HeapInUse();
            files = OpenFiles().size();
            mapped = AnonymousMappedBytes();
            kept = 0;
        }
        if (!RunRound(check, true, kept))
            return;
    }
    check.SetStepPrefix("");
    check.Step("measuring the heap and the open files");
    long grown = (long)HeapInUse() - (long)heap - kept * DescriptorBytes();
    long opened = (long)OpenFiles().size() - (long)files;
    long mappedGrowth = (long)AnonymousMappedBytes() - (long)mapped;
    std::string rounds = std::to_string(MEASURED_ROUNDS) + " rounds of load, init, every command and unload";
    if (opened > 0)
        check.Fail("the open files grew by " + std::to_string(opened) + " over " + rounds +
                   ": close each file it opens");
    else if (grown > LEAK_TOLERANCE * MEASURED_ROUNDS)
        check.Fail("the heap grew by " + std::to_string(grown / MEASURED_ROUNDS) + " bytes per round over " + rounds +
                   ": free what each command allocates, or release it at unload");
    else if (ResidentCountable() && mappedGrowth > MAPPED_TOLERANCE * MEASURED_ROUNDS)
        check.Warn("the anonymous mappings grew by " + std::to_string(mappedGrowth / MEASURED_ROUNDS >> 10) +
                   " KiB per round over " + rounds + ": munmap what it maps, at the latest at unload");
    else
        check.Pass("neither the heap, the open files nor the mappings grew over " + rounds);
}

void CheckLeaks(CCheckContext& check)
{
    std::vector<std::string> commands;
    bool dialog = false;
    {
        CPluginHarness harness(check);
        if (!StartPlugin(check, harness))
            return;
        commands = harness.Commands();
    }
    // The dialog cancelled, then answered with each file the plugin should
    // take.
    std::vector<CDialogAnswer> answers = {{"", "", false}};
    for (const CDialogAnswer& answer : check.Files().answers)
        if (answer.valid)
            answers.push_back(answer);
    for (const std::string& command : commands)
        for (const CDialogAnswer& chosen : answers)
        {
            const char* answer = chosen.file.empty() ? nullptr : chosen.file.c_str();
            std::string step = "command '" + command + "'" + chosen.label;
            bool started = false;
            // Once to warm up, then the baseline, then with the extra runs.
            FocusedRound(check, command, answer, step, 1, started);
            // The activity counts the last round's dialogs.
            dialog = g_HostActivity.dialogsOpened > 0;
            std::vector<long> growth;
            for (int comparison = 0; comparison < COMPARISONS && started; comparison++)
            {
                long once = FocusedRound(check, command, answer, step, BASE_RUNS, started);
                long more = FocusedRound(check, command, answer, step, BASE_RUNS + EXTRA_RUNS, started);
                growth.push_back(more - once);
            }
            if (!started)
                return;
            std::sort(growth.begin(), growth.end());
            long perRun = growth[COMPARISONS / 2] / EXTRA_RUNS;
            if (perRun > RUN_LEAK_TOLERANCE)
            {
                check.Fail(step + " leaks about " + std::to_string(perRun) + " bytes each time it runs (over " +
                           std::to_string(EXTRA_RUNS) + " more runs in one load): free what it allocates, or keep "
                           "one buffer and reuse it");
                return;
            }
            if (answer == nullptr && !dialog)
                break;
        }
    check.Pass("no command grew the heap when run again (" + std::to_string(EXTRA_RUNS) + " more runs of each)");
}

void CheckOutput(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    std::string error;
    harness.Redraw("after VEKPlug_Init", error);
    harness.DispatchAll([&](const std::string& situation) { harness.Redraw(situation, error); });
    harness.Stop();
    check.Step("reading standard output");
    std::string outside = OutsideConsole(check.OutputText());
    if (outside.empty())
        check.Pass("everything it printed went through the host's console");
    else
        check.Fail("wrote on standard output outside the host's console (\"" + outside.substr(0, outside.find('\n')) +
                   "\"): print through the console, g_FuncTable.m_pfnSysPrintf, and leave the module system's lines "
                   "to the adopted log sink" +
                   (check.OutputCut() ? " (its output was cut at " + std::to_string(STDOUT_CAPTURE_LIMIT >> 20) + " MiB)"
                                      : ""));
}
