#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "vyrrecord.h"

// vekhost's start-up against its floors, each a whole process from spawn to
// exit. A run that draws nothing (--version, and an action-only run that
// loads the plugin and a recording and prints its header) against a bare
// program that links only what the module system needs; `-o` of a 100-node
// recording against a bare program that draws it with the same renderer and
// writes the PNG, with Mesa's shader cache (warm: the first repetition fills
// it) and without (cold: every shader compiled again). VEKHOST names another
// vekhost to measure in its place, e.g. an older build. Compare the pairs
// within one run, e.g.
// --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true.

extern char** environ;

namespace
{

const char* Vekhost()
{
    const char* other = getenv("VEKHOST");
    return other && *other ? other : VEKHOST_BIN;
}

std::string Scratch(const char* name)
{
    static std::string dir;
    if (dir.empty())
    {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vyrstartup.XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            abort();
        dir = buffer.data();
    }
    return dir + "/" + name;
}

// A 100-node recording in vyrgen's default layout, written once.
const std::string& Recording()
{
    static std::string path;
    if (path.empty())
    {
        vyrrecord_t rec;
        rec.layout = VYR_V3_FIXED;
        for (int i = 0; i < 100; i++)
            rec.positions.push_back({(float)(i * 4 - 200), (float)((i * 37) % 200 - 100), (float)(i % 10)});
        path = Scratch("run.vyr_3.dat");
        if (!vyr_record_write(rec, path.c_str()))
            abort();
    }
    return path;
}

// The environment with Mesa's shader cache turned off.
char** ColdCacheEnvironment()
{
    static std::vector<char*> env;
    if (env.empty())
    {
        for (char** e = environ; *e; e++)
            if (strncmp(*e, "MESA_SHADER_CACHE_DISABLE=", 26) != 0)
                env.push_back(*e);
        env.push_back(const_cast<char*>("MESA_SHADER_CACHE_DISABLE=true"));
        env.push_back(nullptr);
    }
    return env.data();
}

// Runs the program with its output sent to /dev/null; false unless it exits
// with status 0.
bool Run(const std::vector<std::string>& args, char** env)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args, char** env = environ)
{
    for (auto _ : state)
        if (!Run(args, env))
        {
            state.SkipWithError(("'" + args[0] + "' failed").c_str());
            return;
        }
}

void BM_BareProgram(benchmark::State& state)
{
    Measure(state, {STARTUP_FLOOR});
}

void BM_VekhostVersion(benchmark::State& state)
{
    Measure(state, {Vekhost(), "--version"});
}

void BM_VekhostActionOnly(benchmark::State& state)
{
    Measure(state, {Vekhost(), "-m", VYRVIEW_DIR, "-p", "vyrview", "load", Recording(), "info"});
}

std::vector<std::string> FloorRender100()
{
    return {RENDER_FLOOR, Recording(), Scratch("floor.png")};
}

std::vector<std::string> VekhostRender100()
{
    return {Vekhost(), "-m", VYRVIEW_DIR, "-p", "vyrview", "load", Recording(), "-o", Scratch("run.png")};
}

void BM_BareOSMesaRender100(benchmark::State& state)
{
    Measure(state, FloorRender100());
}

void BM_VekhostRender100(benchmark::State& state)
{
    Measure(state, VekhostRender100());
}

void BM_BareOSMesaRender100ColdCache(benchmark::State& state)
{
    Measure(state, FloorRender100(), ColdCacheEnvironment());
}

void BM_VekhostRender100ColdCache(benchmark::State& state)
{
    Measure(state, VekhostRender100(), ColdCacheEnvironment());
}

} // namespace

BENCHMARK(BM_BareProgram)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VekhostVersion)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VekhostActionOnly)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOSMesaRender100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VekhostRender100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOSMesaRender100ColdCache)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VekhostRender100ColdCache)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
