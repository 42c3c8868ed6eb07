// `vekhost --heatmap` of 1,000 runs of 10^4 nodes to a PNG, beside its
// floor: a bare loop that reads the same files, bins their x and y into the
// same grid and writes the grid's picture at the same size.

#include <fcntl.h>
#include <math.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gl/colourramp.h"
#include "gl/heatmap.h"
#include "gl/pngwriter.h"
#include "vyrrecord.h"

namespace
{

// Together 10^7 points a pass, for the command and the floor alike.
const int RUNS = 1000;
const int NODES = 10000;
const int WIDTH = 1024;
const int HEIGHT = 768;

// Random walks from the map's middle, each its own: a level's runs spread
// from a start and crowd where the level narrows.
const std::vector<std::string>& Recordings()
{
    // Filled on the first call and reused by both benchmarks, so writing the files stays out of
    // the timed loops.
    static std::vector<std::string> paths;
    if (!paths.empty())
        return paths;
    srand(1);
    for (int i = 0; i < RUNS; i++)
    {
        // The process id keeps two benchmarks running at once from sharing files.
        std::string path = "/tmp/heatmap_bench_" + std::to_string(getpid()) + "_" + std::to_string(i) + ".vyr_3.dat";
        vyrrecord_t record;
        record.layout = VYR_V3_FIXED;
        // The run's number is its first heading in radians, which sends the runs off in different
        // directions.
        float x = 0, y = 0, heading = (float)i;
        for (int n = 0; n < NODES; n++)
        {
            // Turns by at most 0.3 radians either way a node, so that a run curves rather than
            // jitters.
            heading += ((float)rand() / RAND_MAX - 0.5f) * 0.6f;
            // Steps of 8 units, held within 4000 of the middle on each axis, so the grid never
            // spans more than 8000.
            x = std::max(-4000.0f, std::min(4000.0f, x + 8 * cosf(heading)));
            y = std::max(-4000.0f, std::min(4000.0f, y + 8 * sinf(heading)));
            record.positions.push_back({x, y, 0});
        }
        vyr_record_write(record, path.c_str());
        paths.push_back(path);
    }
    // atexit takes a plain function pointer, so the lambda captures nothing and reaches paths as a
    // static. Registered after paths was constructed, it runs before paths is destroyed.
    atexit([] {
        for (const std::string& path : paths)
            unlink(path.c_str());
    });
    return paths;
}

// Each pass is a whole process, from spawn to exit; the arguments are built once, outside the
// timing.
void BM_HeatmapCommand(benchmark::State& state)
{
    const std::vector<std::string>& recordings = Recordings();
    std::string picture = recordings[0] + ".host.png";
    std::vector<std::string> args = {VEKHOST_BIN, "-q", "-m", VYRVIEW_DIR, "--heatmap", "time"};
    for (const std::string& recording : recordings)
        args.insert(args.end(), {"load", recording});
    args.insert(args.end(), {"-o", picture});
    // Points into the strings of args, which must not change from here on. With 1000 recordings
    // there are 2008 arguments before the closing null.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state)
    {
        pid_t pid;
        int status = -1;
        // waitpid runs only if the spawn succeeded. A zero status means a normal exit with code 0;
        // a signal also makes it nonzero.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0)
            state.SkipWithError("vekhost failed");
    }
    posix_spawn_file_actions_destroy(&actions);
    unlink(picture.c_str());
}
BENCHMARK(BM_HeatmapCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The file read whole; positions 4 bytes into 20-byte nodes after the
// fixed layout's 84-byte header.
bool ReadPositions(const std::string& path, std::vector<float>& xy)
{
    const size_t HEADER = 84, NODE = 20, POSITION = 4;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<unsigned char> bytes;
    fseek(file, 0, SEEK_END);
    bytes.resize((size_t)ftell(file));
    fseek(file, 0, SEEK_SET);
    bool read = fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    fclose(file);
    // Asks for room for all three floats though only x and y are taken, so a node cut off within
    // its position is left out. Positions start at bytes 88, 108, 128 and so on.
    for (size_t at = HEADER + POSITION; read && at + 12 <= bytes.size(); at += NODE)
    {
        float p[2];
        memcpy(p, &bytes[at], sizeof p);
        // Appends without clearing, so the caller gathers all the runs in one list of alternating
        // x and y.
        xy.insert(xy.end(), {p[0], p[1]});
    }
    return read;
}

void BM_BareHeatmap(benchmark::State& state)
{
    const std::vector<std::string>& recordings = Recordings();
    std::string picture = recordings[0] + ".bare.png";
    for (auto _ : state)
    {
        std::vector<float> xy;
        for (const std::string& recording : recordings)
            if (!ReadPositions(recording, xy))
                state.SkipWithError("cannot read a recording");
        // Index 0 is x and 1 is y, matching i & 1 in the alternating list.
        float mins[2] = {INFINITY, INFINITY}, maxs[2] = {-INFINITY, -INFINITY};
        for (size_t i = 0; i < xy.size(); i++)
        {
            mins[i & 1] = std::min(mins[i & 1], xy[i]);
            maxs[i & 1] = std::max(maxs[i & 1], xy[i]);
        }
        float cell = ChooseCellSize(std::max(maxs[0] - mins[0], maxs[1] - mins[1]));
        // The origin is rounded down to a multiple of the cell: with cells of 64 and x from -1000
        // to 1000 it is -1024, and 2024 / 64 = 31.6 gives 31 + 1 = 32 columns. Without the 1 the
        // largest x would have no column.
        float origin[2] = {floorf(mins[0] / cell) * cell, floorf(mins[1] / cell) * cell};
        int columns = (int)floorf((maxs[0] - origin[0]) / cell) + 1,
            rows = (int)floorf((maxs[1] - origin[1]) / cell) + 1;
        std::vector<uint32_t> counts((size_t)columns * rows, 0);
        // The casts round down correctly because no point lies below the origin.
        for (size_t i = 0; i < xy.size(); i += 2)
            counts[(size_t)((xy[i + 1] - origin[1]) / cell) * columns + (size_t)((xy[i] - origin[0]) / cell)]++;
        uint32_t max = *std::max_element(counts.begin(), counts.end());
        // The grid stretched over the picture, its empty cells grey.
        std::vector<uint32_t> rgba((size_t)WIDTH * HEIGHT, 0xff2e2e2e);
        // Multiplied before dividing, so the index stays inside the grid: with 32 columns, pixel
        // 1023 reads column 1023 * 32 / 1024 = 31. Each axis is stretched on its own, so cells
        // need not come out square.
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++)
                if (uint32_t count = counts[(size_t)(y * rows / HEIGHT) * columns + x * columns / WIDTH])
                    rgba[(size_t)y * WIDTH + x] = RampBytes(HeatRampPosition(count, max));
        std::string error;
        if (!WritePng(picture, WIDTH, HEIGHT, reinterpret_cast<const unsigned char*>(rgba.data()), error))
            state.SkipWithError(error.c_str());
    }
    unlink(picture.c_str());
}
BENCHMARK(BM_BareHeatmap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
