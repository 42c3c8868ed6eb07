// Parses arbitrary bytes in memory as a recording into a record that may
// already hold one, then checks the record, prints it and redraws it. The
// first input byte chooses what the record holds before the parse (nothing,
// or a well-formed recording of each layout); the rest is the file's content.

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "fuzz_support.h"
#include "gl_check.h"
#include "plugin.h"
#include "vyr_check.h"
#include "vyr_expect.h"
#include "vyrrecord.h"

namespace
{

std::vector<unsigned char> g_earlier[VYR_LAYOUT_COUNT];

void check(const char* problem)
{
    if (problem)
        fuzz_fail(problem);
}

void build_earlier_recordings()
{
    for (size_t i = 0; i < VYR_LAYOUT_COUNT; i++)
    {
        vyrrecord_t rec;
        rec.layout = (EVyrLayout)i;
        rec.positions = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}};
        g_earlier[i] = vyr_record_bytes(rec);
    }
}

void load_earlier(unsigned choice)
{
    vyr_cleanup(&g_vyr);
    if (choice == 0)
        return;
    const std::vector<unsigned char>& bytes = g_earlier[choice - 1];
    if (!vyr_parse(&g_vyr, bytes.data(), bytes.size(), fuzz_discard_printf))
        fuzz_fail("a well-formed recording was refused");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gl_check_install(&g_QglTable);
    render.Register(&g_vyr);
    build_earlier_recordings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    load_earlier(data[0] % (VYR_LAYOUT_COUNT + 1));
    const unsigned char* file = data + 1;
    size_t length = size - 1;

    vyrsnapshot_t before = vyr_snapshot(g_vyr);
    vyrexpect_t expect = vyr_expect(file, length);
    bool loaded = vyr_parse(&g_vyr, file, length, fuzz_discard_printf);
    if (loaded != (expect.outcome == VYR_LOADED))
        fuzz_fail(loaded ? "a malformed file was loaded" : "a well-formed file was refused");
    if (expect.outcome == VYR_KEPT)
        check(vyr_check_unchanged(g_vyr, before));
    else if (expect.outcome == VYR_EMPTY)
        check(vyr_check_empty(g_vyr));
    else
        check(vyr_check_loaded(g_vyr, file, length, expect));

    vyr_dump(&g_vyr, fuzz_discard_printf);
    check(gl_check_redraw(&render, g_vyr));
    vyr_cleanup(&g_vyr);
    return 0;
}
