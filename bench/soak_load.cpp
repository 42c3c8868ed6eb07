// Loads and unloads one recording 100,000 times in one process, and checks
// that memory and open files at the end are what they were after the first
// round.

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "plugin.h"
#include "soak_stats.h"
#include "vyrrecord.h"

namespace
{

const long ROUNDS = 100000;
const int NODES = 1000;

void discard(const char*, ...)
{
}

bool load_and_unload(const char* path)
{
    bool loaded = vyr_load(&g_vyr, path, discard);
    vyr_cleanup(&g_vyr);
    return loaded;
}

} // namespace

int main(int argc, char** argv)
{
    soak_exact_heap(argv);
    long rounds = argc > 1 ? atol(argv[1]) : ROUNDS;

    char dir[] = "/tmp/soak_load.XXXXXX";
    if (!mkdtemp(dir))
        return 2;
    std::string path = std::string(dir) + "/soak.vyr_0.dat";
    vyrrecord_t rec;
    rec.layout = VYR_V3_FIXED;
    for (int i = 0; i < NODES; i++)
        rec.positions.push_back({(float)i, 0.5f * i, 64.0f});
    if (!vyr_record_write(rec, path.c_str()))
        return 2;

    soak_measure();
    bool loaded = load_and_unload(path.c_str());
    soakstats_t first = soak_measure();
    for (long i = 1; i < rounds && loaded; i++)
        loaded = load_and_unload(path.c_str());
    soakstats_t last = soak_measure();

    unlink(path.c_str());
    rmdir(dir);
    if (!loaded)
    {
        printf("soak_load: the recording was refused\n");
        return 1;
    }
    return soak_report("soak_load", rounds, first, last, soakkept_t{0, 0, nullptr});
}
