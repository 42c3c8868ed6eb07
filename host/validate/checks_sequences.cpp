// The checks that drive one instance through random sequences of its
// commands, and that run one sequence twice to compare what it gives.
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "checkcontext.h"
#include "checks.h"
#include "endreport.h"
#include "glcheck.h"
#include "harness.h"
#include "sequences.h"
#include "viewproxies.h"

namespace
{

// The trace of the sequence of seed in this process: the console text, a
// line "--", then the GL calls.
std::string TraceHere(CCheckContext& check, uint64_t seed)
{
    CTrace recorded;
    g_pTrace = &recorded;
    {
        CPluginHarness harness(check);
        if (StartPlugin(check, harness))
            RunSequence(check, harness, seed);
    }
    g_pTrace = nullptr;
    return recorded.console + "\n--\n" + recorded.gl;
}

// The trace one fresh process gives for the sequence of seed (a process
// that has not drawn yet: one with a GL context would not survive a fork);
// false when the process did not end well, with what ended it.
bool TraceInChild(CCheckContext& check, uint64_t seed, std::string& trace, std::string& end)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        std::string text = TraceHere(check, seed);
        for (size_t at = 0; at < text.size();)
        {
            ssize_t n = write(fds[1], text.data() + at, text.size() - at);
            if (n <= 0)
                break;
            at += (size_t)n;
        }
        _exit(0);
    }
    close(fds[1]);
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        trace.append(buffer, (size_t)n);
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return false;
    end = DescribeEnd(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first line that differs, as "console line 3 ('a' against 'b')", or
// empty when the traces are the same.
std::string FirstDifference(const std::string& first, const std::string& second)
{
    std::istringstream a(first), b(second);
    std::string lineA, lineB;
    std::string part = "console";
    for (int number = 1;; number++)
    {
        bool moreA = (bool)std::getline(a, lineA);
        bool moreB = (bool)std::getline(b, lineB);
        if (!moreA && !moreB)
            return "";
        if (!moreA || !moreB || lineA != lineB)
            return part + " line " + std::to_string(number) + " ('" + (moreA ? lineA : "") + "' against '" +
                   (moreB ? lineB : "") + "')";
        if (lineA == "--" && part == "console")
        {
            part = "GL trace";
            number = 0;
        }
    }
}

} // namespace

void CheckSequences(CCheckContext& check)
{
    const CRunSettings& settings = check.Settings();
    for (int k = 0; k < settings.repeat; k++)
    {
        uint64_t seed = settings.seed + (uint64_t)k;
        check.NewBudget();
        CPluginHarness harness(check);
        if (!StartPlugin(check, harness))
            return;
        RunSequence(check, harness, seed);
        harness.Stop();
        std::vector<std::string> problems = g_ViewProxies.Problems();
        if (!problems.empty())
        {
            check.Fail(Joined(problems, "; ") + ", in the sequence of seed " + std::to_string(seed) +
                       " (replay: " + ReplayCommand(seed, check.Files()) + ")");
            return;
        }
    }
    check.Pass(std::to_string(settings.repeat) + (settings.repeat == 1 ? " random sequence" : " random sequences") +
               " of its commands (seed " + std::to_string(settings.seed) +
               "), each command run twice in a row, with redraws between");
}

void CheckDeterminism(CCheckContext& check)
{
    uint64_t seed = check.Settings().seed;
    std::string traces[2], end;
    // In process (for a debugger) both runs are in this process.
    for (std::string& trace : traces)
    {
        // Each run gets the whole time limit.
        check.NewBudget();
        if (check.Settings().inProcess)
            trace = TraceHere(check, seed);
        else if (!TraceInChild(check, seed, trace, end))
        {
            check.Fail("the sequence of seed " + std::to_string(seed) + " " + end +
                       " in a fresh process (replay: " + ReplayCommand(seed, check.Files()) + ")");
            return;
        }
    }
    std::string difference = FirstDifference(traces[0], traces[1]);
    if (difference.empty())
        check.Pass("the sequence of seed " + std::to_string(seed) +
                   " gave the same console text and GL calls in two runs, each in a fresh process");
    else
        check.Warn("the sequence of seed " + std::to_string(seed) + " gave different results in two fresh processes, "
                   "first at " + difference +
                   ": let what it prints and draws depend only on its input, not on the time, addresses, the "
                   "process or unseeded random numbers");
}
