/*
 * Times the CSV exporter and a hand-written loop on one generated recording, each pass covering
 * the read, the sums and the write. Recording() builds the input on its first call and hands out
 * the same path afterwards, and Beside() names an output in the same folder, so both benchmarks
 * work on one file system. Each benchmark unlinks its own output, because the folder is removed at
 * exit and must be empty by then.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "export/exportformats.h"
#include "export/recordedpath.h"
#include "gl/pngwriter.h"
#include "vyrrecord.h"

// vekhost export's CSV of a 10^7-node recording beside its floor: a bare
// loop that reads the same file, works out the same values (distance along
// and speed in double precision) and writes them with the same shortest
// round-trip formatting into a file of its own. Compare the pair within one
// run, e.g. --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.

namespace
{

const int NODES = 10000000;

// A random walk, written once for the run into a folder of its own that
// goes with it.
struct CBenchFolder
{
    std::string folder;
    std::string recording;
    // rmdir only removes an empty folder, so the recording goes first.
    ~CBenchFolder()
    {
        unlink(recording.c_str());
        rmdir(folder.c_str());
    }
};

const std::string& Recording()
{
    static CBenchFolder bench;
    std::string& path = bench.recording;
    // An empty path means that nothing is built yet; the static object keeps the returned
    // reference valid until exit.
    if (path.empty())
    {
        // An array, since mkdtemp writes the chosen name over the X's.
        char folder[] = "/tmp/export_bench-XXXXXX";
        if (!mkdtemp(folder))
            abort();
        bench.folder = folder;
        path = std::string(folder) + "/walk.dat";
        vyrrecord_t record;
        record.layout = VYR_V3_FIXED;
        record.pmove_fixed = 1;
        srand(1);
        float p[3] = {0, 0, 0};
        record.positions.reserve(NODES);
        for (int i = 0; i < NODES; i++)
        {
            // Each axis moves by -16 to 16 units a node.
            for (float& c : p)
                c += (float)(rand() / (double)RAND_MAX * 32 - 16);
            record.positions.push_back({p[0], p[1], p[2]});
        }
        if (!vyr_record_write(record, path.c_str()))
            abort();
    }
    return path;
}

// Calls Recording(), so the input is already written when a benchmark's timed loop starts. The
// slash is kept: /tmp/d/walk.dat and "floor.csv" give /tmp/d/floor.csv.
std::string Beside(const char* name)
{
    std::string recording = Recording();
    return recording.substr(0, recording.find_last_of('/') + 1) + name;
}

void BM_ExportCsv(benchmark::State& state)
{
    std::string out = Beside("export.csv");
    for (auto _ : state)
    {
        CRecordedPath path;
        std::string error;
        // A failed read short-circuits the write, and error then holds the reader's message.
        if (!ReadRecordedPath(Recording(), path, error) || !WriteFileAside(
                                                               out,
                                                               [&](FILE* file, int&) {
                                                                   CExportSink sink(file);
                                                                   WriteCsv(sink, path);
                                                                   return true;
                                                               },
                                                               error))
            state.SkipWithError(error.c_str());
    }
    unlink(out.c_str());
    state.SetItemsProcessed(state.iterations() * NODES);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportCsvFloor(benchmark::State& state)
{
    std::string out = Beside("floor.csv");
    for (auto _ : state)
    {
        FILE* in = fopen(Recording().c_str(), "rb");
        std::vector<unsigned char> bytes(84 + (size_t)NODES * VYR_NODE_SIZE);
        if (!in || fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
            abort();
        fclose(in);
        FILE* file = fopen(out.c_str(), "wb");
        std::vector<char> buffer(1 << 20);
        size_t used = 0;
        // Appends a value and its separator with no check of its own. The value keeps its type:
        // 0.1f is written as 0.1, where widening it to double would give 0.10000000149011612.
        auto number = [&](auto value, char end) {
            used = std::to_chars(&buffer[used], &buffer[used] + 32, value).ptr - buffer.data();
            buffer[used++] = end;
        };
        // A node lasts 8 ms, so a step of 4 units is a speed of 500 a second.
        double along = 0, seconds = 0.008;
        float last[3] = {0, 0, 0};
        for (int i = 0; i < NODES; i++)
        {
            // Checked once a row: six values of at most 24 characters, each with a separator, take
            // 150 bytes at most and fit in the 256 kept free.
            if (used > buffer.size() - 256)
            {
                fwrite(buffer.data(), 1, used, file);
                used = 0;
            }
            float p[3];
            memcpy(p, &bytes[84 + (size_t)i * VYR_NODE_SIZE + VYR_NODE_OFS_POSITION], sizeof p);
            double dx = (double)p[0] - last[0], dy = (double)p[1] - last[1], dz = (double)p[2] - last[2];
            // The first node has no predecessor; without the test its distance from the zeros in
            // last would count as a step.
            double step = i ? sqrt(dx * dx + dy * dy + dz * dz) : 0;
            along += step;
            number(i, ',');
            number(p[0], ',');
            number(p[1], ',');
            number(p[2], ',');
            number(along, ',');
            number(step / seconds, '\n');
            memcpy(last, p, sizeof p);
        }
        fwrite(buffer.data(), 1, used, file);
        // fsync sees only what the kernel has, so stdio's buffer is flushed first. Both fall
        // inside the timed pass.
        fflush(file);
        fsync(fileno(file));
        fclose(file);
    }
    unlink(out.c_str());
    state.SetItemsProcessed(state.iterations() * NODES);
}
BENCHMARK(BM_ExportCsvFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
