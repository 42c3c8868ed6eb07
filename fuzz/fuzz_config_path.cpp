// The module configuration as vekhost takes it: the host's check of the
// path, then the server's own reading of it. The first byte chooses how the
// configuration is named and what stands there; the rest is its content,
// written as it is or gzip-compressed. Whatever the name, nothing blocks
// (libFuzzer's timeout is the judge), nothing is inflated, no URI is
// followed, and reading a document costs a bounded amount of memory.

#include <stddef.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <libxml/xmlerror.h>
#include <sanitizer/allocator_interface.h>
#include <zlib.h>

#include "cli/configfile.h"
#include "fuzz_support.h"
#include "vonex.h"

namespace
{

// The most a document of libFuzzer's input sizes may hold in memory once
// parsed: the file's limit is 8 MiB, and a few kilobytes of markup must not
// become hundreds of megabytes.
const size_t MEMORY_CAP = 64 << 20;

enum ENaming
{
    NAMED_PLAINLY,    // a regular file, named by its path
    NAMED_GZ,         // the same, its name ending in ".gz"
    NAMED_FILE_URI,   // "file://" and the path of a regular file
    NAMED_STDIN,      // "-"
    NAMED_DEV_STDIN,  // "/dev/stdin"
    NAMED_FIFO,       // a FIFO (nothing ever writes to it)
    NAMED_FIFO_URI,   // "file://" and the FIFO's path
    NAMED_FOLDER,     // a folder
    NAMINGS
};

std::string g_dir;
std::string g_plain;
std::string g_gz;
std::string g_fifo;

void discard_xml_error(void*, const char*, ...)
{
}

std::string gzipped(const uint8_t* data, size_t size)
{
    z_stream stream = {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fuzz_fail("zlib cannot start a gzip stream");
    std::string out(deflateBound(&stream, size), '\0');
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = (uInt)size;
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = (uInt)out.size();
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void write(const std::string& path, const std::string& bytes)
{
    fuzz_write_file(path, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The name the host is given for the configuration.
std::string name_for(ENaming naming)
{
    switch (naming)
    {
    case NAMED_PLAINLY:
        return g_plain;
    case NAMED_GZ:
        return g_gz;
    case NAMED_FILE_URI:
        return "file://" + g_plain;
    case NAMED_STDIN:
        return "-";
    case NAMED_DEV_STDIN:
        return "/dev/stdin";
    case NAMED_FIFO:
        return g_fifo;
    case NAMED_FIFO_URI:
        return "file://" + g_fifo;
    case NAMED_FOLDER:
    case NAMINGS:
        break;
    }
    return g_dir;
}

// Whether standard input is a regular file (the run's input redirected
// from one), which "/dev/stdin" then names like any path to it.
bool g_stdin_regular;

// Whether a name may yield a document: only a path to a regular file.
bool may_parse(ENaming naming)
{
    return naming == NAMED_PLAINLY || naming == NAMED_GZ || (naming == NAMED_DEV_STDIN && g_stdin_regular);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    xmlSetGenericErrorFunc(nullptr, discard_xml_error);
    g_plain = fuzz_scratch_path("modules.xml");
    g_gz = fuzz_scratch_path("modules.xml.gz");
    g_fifo = fuzz_scratch_path("modules.fifo");
    g_dir = g_plain.substr(0, g_plain.rfind('/'));
    if (mkfifo(g_fifo.c_str(), 0600) != 0)
        fuzz_fail("cannot make the FIFO");
    struct stat input;
    g_stdin_regular = fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ENaming naming = (ENaming)(data[0] % NAMINGS);
    bool compress = (data[0] / NAMINGS) & 1;
    std::string content = compress ? gzipped(data + 1, size - 1) : std::string((const char*)data + 1, size - 1);
    write(g_plain, content);
    write(g_gz, content);
    std::string name = name_for(naming);
    std::string error;
    if (!CheckConfigFile(name, error))
    {
        if (naming == NAMED_PLAINLY || naming == NAMED_GZ)
            fuzz_fail("the host refused a small regular file");
        return 0;
    }
    size_t before = __sanitizer_get_current_allocated_bytes();
    CVonexServer* server = new CVonexServer;
    bool parsed = server->Initialize(name.c_str(), fuzz_discard_vprintf);
    size_t held = __sanitizer_get_current_allocated_bytes() - before;
    if (parsed && !may_parse(naming))
        fuzz_fail("a configuration was read through a name that is no plain path to a regular file");
    if (parsed && compress)
        fuzz_fail("a compressed configuration was inflated");
    if (held > MEMORY_CAP)
        fuzz_fail("a configuration took more than 64 MiB");
    server->Shutdown();
    server->DecRef();
    return 0;
}
