// Writes arbitrary bytes as a module file and asks a module server whether
// it would hand the file to the dynamic loader. A file it accepts must hold
// its program headers and every loadable segment (the loader would end the
// process with SIGBUS on one that it does not) and be built for this
// machine; a file that holds them all must not be refused as truncated, nor
// one for this machine as foreign. A library that the bytes name is judged
// by its own bytes, not these. The loader itself is never called: the bytes
// could run code.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "elf_oracle.h"
#include "fuzz_support.h"
#include "vonex.h"

namespace
{

const char HEADERS_OUTSIDE[] = "truncated: program headers past the end of the file";
const char SEGMENT_OUTSIDE[] = "truncated: segment past the end of the file";
const char FOREIGN[] = "built for ";
const char LIBRARY[] = "its library '";

std::string g_module;
CVonexServer* g_server;

const char* expected_refusal(EElfVerdict verdict)
{
    switch (verdict)
    {
    case ELF_HEADERS_OUTSIDE:
        return HEADERS_OUTSIDE;
    case ELF_SEGMENT_OUTSIDE:
        return SEGMENT_OUTSIDE;
    case ELF_FOREIGN:
        return FOREIGN;
    case ELF_NOT_JUDGED:
    case ELF_INSIDE:
        break;
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_module = fuzz_scratch_path("module.so");
    g_server = new CVonexServer;
    g_server->Initialize(nullptr, fuzz_discard_vprintf);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file(g_module, data, size);
    Str reason;
    bool refused = g_server->RefusesModuleFile(g_module.c_str(), reason);
    EElfVerdict verdict = elf_verdict(data, size);
    const char* expected = expected_refusal(verdict);
    if (!expected && refused && strncmp(reason.GetBuffer(), LIBRARY, strlen(LIBRARY)) == 0)
        return 0;
    if (!expected && refused)
        fuzz_fail("a file that holds its program headers and segments, for this machine, was refused");
    if (expected && !refused)
        fuzz_fail(
            "a file with a program header or a loadable segment past its end, or for another machine, was "
            "accepted");
    // The machines' names are the check's: only the start of the reason is fixed.
    size_t compared = verdict == ELF_FOREIGN ? strlen(FOREIGN) : strlen(reason.GetBuffer()) + 1;
    if (expected && strncmp(reason.GetBuffer(), expected, compared) != 0)
        fuzz_fail("a refused file was refused for the wrong reason");
    return 0;
}
