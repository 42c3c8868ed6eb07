#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "vyrrecord.h"

// `vekhost --animate OUT.mp4` of 300 frames of a path of 10^6 nodes beside
// its floor: a bare program that draws the same path into the same renderer
// each frame and encodes the frames with the same codec settings. Each run
// is a whole process from spawn to exit. VEKHOST names another vekhost to
// measure in its place. Compare the pair within one run, e.g.
// --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true.

extern char** environ;

namespace
{

const int FRAMES = 300;
const int FPS = 30;
const int NODES = 1000000;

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
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vyranimate.XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            abort();
        dir = buffer.data();
    }
    return dir + "/" + name;
}

// A random walk of 10^6 nodes, 8 ms each (8 s of recording), written once.
const std::string& Recording()
{
    static std::string path;
    if (path.empty())
    {
        vyrrecord_t rec;
        rec.layout = VYR_V3_FIXED;
        rec.pmove_fixed = 1;
        rec.pmove_msec = 8;
        float x = 0, y = 0, z = 0;
        unsigned seed = 1;
        for (int i = 0; i < NODES; i++)
        {
            seed = seed * 1103515245u + 12345u;
            x += (float)((seed >> 16) % 9) - 4;
            y += (float)((seed >> 8) % 9) - 4;
            z += (float)((seed >> 4) % 3) - 1;
            rec.positions.push_back({x, y, z});
        }
        path = Scratch("walk.vyr_3.dat");
        if (!vyr_record_write(rec, path.c_str()))
            abort();
    }
    return path;
}

bool Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state)
        if (!Run(args))
        {
            state.SkipWithError(("'" + args[0] + "' failed").c_str());
            return;
        }
}

void BM_BareOSMesaX264Animate300(benchmark::State& state)
{
    Recording();
    Measure(state, {ANIMATE_FLOOR, Recording(), Scratch("floor.mp4"), std::to_string(FRAMES), std::to_string(FPS)});
}

void BM_VekhostAnimate300(benchmark::State& state)
{
    Measure(state,
            {Vekhost(), "-q", "-m", VYRVIEW_DIR, "-p", "vyrview", "load", Recording(), "--animate", Scratch("run.mp4"),
             "--animate-fps", std::to_string(FPS), "--animate-seconds", std::to_string(FRAMES / FPS)});
}

} // namespace

BENCHMARK(BM_BareOSMesaX264Animate300)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VekhostAnimate300)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
