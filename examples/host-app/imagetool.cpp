// imagetool: an application with filter plugins, and the host side of the
// Vonex module system in one file.
//
//   imagetool [-v] MODULES CONFIG PIXEL...
//
// loads the modules of the folder MODULES, lets the module configuration
// file CONFIG choose the filter, runs the pipeline module over the grey
// PIXELs (0 to 255) and prints them filtered. -v shows the module system's
// progress too. The module system's lines go through the application's
// logger, sorted by Vnx_LogKindOf; what went wrong comes from the server's
// observer, not from the log text.

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "imagetool.h"
#include "vonex_client.h"

namespace
{

bool g_Verbose = false;

// The application's logger: a line of its own, or of the module system.
void Log(EVnxLogKind kind, const std::string& text)
{
    if (kind == VNX_LOG_NOTE && !g_Verbose)
        return;
    // The module system's messages carry their own line ends, and a few
    // hold two lines.
    FILE* out = kind == VNX_LOG_NOTE ? stdout : stderr;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        fprintf(out, "vonex: %s\n", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// The module system's sink: formats each message once and hands it to the
// logger with its kind, which the format tells.
void VonexSink(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? (size_t)length : 0, '\0');
    vsnprintf(&text[0], text.size() + 1, format, args);
    Log(Vnx_LogKindOf(format), text);
}

// What went wrong, as the server's typed events tell it.
class CProblems : public CVonexObserver
{
public:
    void OnModuleRefused(const char* file, EVonexRefusal, const char* detail) override
    {
        Add(std::string("module '") + file + "' not loaded: " + detail);
    }
    void OnEntryFailed(const char* file, bool, const char*) override
    {
        Add(std::string("module '") + file + "' declined to load (does the configuration choose its filter?)");
    }
    void OnSizeMismatch(const APIDescriptor_t* pAPI, CVonexClient* pProvider, int required, int provided) override
    {
        Add(std::string("'") + pProvider->GetInfo() + "' was built for another '" + pAPI->major_name +
            "' table (size " + std::to_string(provided) + ", not " + std::to_string(required) + ")");
    }
    void OnRequirementUnmet(const APIDescriptor_t* pAPI) override
    {
        Add(std::string("nothing provides '") + pAPI->major_name + "' '" + pAPI->minor_name + "'");
    }
    void OnModuleHeldElsewhere(const char* file, const CVonexServer*, const char* otherFile) override
    {
        Add(std::string("module '") + file + "' is loaded by another server as '" + otherFile + "'");
    }

    const std::vector<std::string>& All() const { return mProblems; }

private:
    void Add(const std::string& problem) { mProblems.push_back(problem); }
    std::vector<std::string> mProblems;
};

// The application's own API, which its modules require.
void Report(const char* text)
{
    printf("%s\n", text);
}

const _ImageToolTable s_ImageTool = {0, Report};

std::string Pixels(const std::vector<unsigned char>& pixels)
{
    std::string text;
    for (unsigned char pixel : pixels)
        text += (text.empty() ? "" : " ") + std::to_string(pixel);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    int arg = 1;
    if (arg < argc && strcmp(argv[arg], "-v") == 0)
    {
        g_Verbose = true;
        arg++;
    }
    if (argc - arg < 3)
    {
        fprintf(stderr, "usage: imagetool [-v] MODULES CONFIG PIXEL...\n");
        return 2;
    }
    const char* modules = argv[arg];
    const char* config = argv[arg + 1];
    std::vector<unsigned char> pixels;
    for (int i = arg + 2; i < argc; i++)
        pixels.push_back((unsigned char)atoi(argv[i]));

    // The application's client provides its API and requires the pipeline.
    // It is registered as a builtin client: the server then knows it has
    // no module file to close at the end.
    _PipelineTable pipeline = {};
    CVonexTableClient client("imagetool", "imagetool 1.0",
                             {VonexProvide("imagetool", "1", &s_ImageTool),
                              VonexRequire("pipeline", "main", &pipeline)});
    CProblems problems;
    CVonexServer server;
    server.SetObserver(&problems);
    // A folder as typed: the server adds the '/' it joins names to.
    server.AddSearchPath(modules);
    bool resolved = server.Initialize(config, VonexSink);
    if (resolved)
    {
        server.EnumerateBuiltinModule(&client);
        resolved = server.Resolve(&client);
    }
    if (resolved)
    {
        std::string before = Pixels(pixels);
        pipeline.m_pfnRun(pixels.data(), (int)pixels.size());
        printf("%s -> %s\n", before.c_str(), Pixels(pixels).c_str());
    }
    for (const std::string& problem : problems.All())
        fprintf(stderr, "imagetool: %s\n", problem.c_str());
    // Every module is closed, and the pipeline table with it.
    server.Shutdown();
    return resolved ? 0 : 1;
}
