// Gives arbitrary bytes to a module server as its configuration file, then
// selects client sections, walks them with GetNextConfig, looks every API
// seen up again with GetConfigForAPI and has a client declare a small table
// of configurable APIs with ConfigXML.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include <libxml/xmlerror.h>

#include "fuzz_support.h"
#include "vonex.h"

namespace
{

// The section names the seeds and the dictionary use; the empty name and
// the client's own name (through a null name) are tried too.
const char* const CLIENT_NAMES[] = {"vyrview", "other", ""};

// A walk of a section has fewer entries than the file has bytes.
const size_t WALK_LIMIT = 1 << 20;

// Tables of the host's two sizes in the 32-bit build.
int g_brontel[99];
int g_qgl[89];

const XMLConfigEntry_t ENTRIES[] = {
    {"brontel", VNX_REQUIRE, (int)sizeof(g_brontel), g_brontel},
    {"qgl", VNX_REQUIRE, (int)sizeof(g_qgl), g_qgl},
    {"plugin", VNX_PROVIDE, 20, nullptr},
    {nullptr, VNX_UNKNOWN, 0, nullptr},
};

class CConfigClient : public CVonexClient
{
public:
    bool RequestAPI(APIDescriptor_t*) override { return false; }
    const char* GetName() override { return "vyrview"; }
};

std::string g_config;

void fuzz_discard_xml_error(void*, const char*, ...)
{
}

// One entry of a walk: the API name (empty when the element has none, which
// the flag tells) and the minor name.
struct CWalkEntry
{
    bool named;
    std::string api;
    std::string minor;

    bool operator==(const CWalkEntry& other) const
    {
        return named == other.named && api == other.api && minor == other.minor;
    }
};

// Walks the selected section to its end. Interleaved lookups must not move
// the walk's cursor.
std::vector<CWalkEntry> walk(CVonexServer* server, bool interleave)
{
    std::vector<CWalkEntry> entries;
    char* api_name;
    char* minor;
    while (server->GetNextConfig(&api_name, &minor))
    {
        if (entries.size() >= WALK_LIMIT)
            fuzz_fail("GetNextConfig never reaches the end of the section");
        if (!minor)
            fuzz_fail("GetNextConfig gave no minor name");
        entries.push_back({api_name != nullptr, api_name ? api_name : "", minor});
        char* other;
        if (interleave)
            server->GetConfigForAPI("qgl", &other);
    }
    if (server->GetNextConfig(&api_name, &minor))
        fuzz_fail("GetNextConfig went on after the end of the section");
    return entries;
}

// For every API name a walk gave, the minor name of its first entry.
std::map<std::string, std::string> first_entries(const std::vector<CWalkEntry>& entries)
{
    std::map<std::string, std::string> first;
    for (const CWalkEntry& entry : entries)
    {
        if (entry.named)
            first.emplace(entry.api, entry.minor);
    }
    return first;
}

void look_up(CVonexServer* server, const std::map<std::string, std::string>& first)
{
    for (const auto& entry : first)
    {
        char* minor = nullptr;
        if (!server->GetConfigForAPI(entry.first.c_str(), &minor))
            fuzz_fail("GetConfigForAPI misses an entry that GetNextConfig gave");
        if (!minor || entry.second != minor)
            fuzz_fail("GetConfigForAPI does not give the first entry's minor name");
    }
    for (const XMLConfigEntry_t* entry = ENTRIES; entry->type != VNX_UNKNOWN; entry++)
    {
        char* minor = nullptr;
        if (server->GetConfigForAPI(entry->api, &minor) != (first.count(entry->api) > 0))
            fuzz_fail("GetConfigForAPI and GetNextConfig disagree on an API");
    }
}

void configure_client(CVonexServer* server, const char* name, bool all_listed)
{
    CConfigClient* client = new CConfigClient;
    bool configured = client->ConfigXML(server, name, ENTRIES);
    if (configured != all_listed)
        fuzz_fail("ConfigXML's result disagrees with the section's entries");
    client->Shutdown();
    client->DecRef();
}

void explore(CVonexServer* server, const char* name)
{
    if (!server->SelectClientConfig(name))
    {
        configure_client(server, name, false);
        return;
    }
    std::vector<CWalkEntry> entries = walk(server, false);
    server->SelectClientConfig(name);
    if (!(walk(server, true) == entries))
        fuzz_fail("GetConfigForAPI moved the cursor of GetNextConfig");
    std::map<std::string, std::string> first = first_entries(entries);
    look_up(server, first);
    bool all_listed = first.count("brontel") && first.count("qgl") && first.count("plugin");
    configure_client(server, name, all_listed);
    if (!strcmp(name, "vyrview"))
        configure_client(server, nullptr, all_listed);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // libxml2 reports each parse error on standard error; the server's own
    // line says enough, and millions of inputs would flood the run's log.
    xmlSetGenericErrorFunc(nullptr, fuzz_discard_xml_error);
    g_config = fuzz_scratch_path("modules.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file(g_config, data, size);
    CVonexServer* server = new CVonexServer;
    if (server->Initialize(g_config.c_str(), fuzz_discard_vprintf))
    {
        for (const char* name : CLIENT_NAMES)
            explore(server, name);
    }
    server->Shutdown();
    server->DecRef();
    return 0;
}
