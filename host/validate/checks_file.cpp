// The checks of the module file and of its entry function, which open the
// file directly: the module server would call the entry only once, with "3".
#include <stddef.h>
#include <string.h>

#include <map>

#include "checkcontext.h"
#include "checks.h"
#include "diagnose/loadfailure.h"
#include "directmodule.h"
#include "exports.h"
#include "harness.h"
#include "iplugin.h"
#include "symbolbinding.h"
#include "vekplugin.h"
#include "igl.h"

namespace
{

// "3.0" and "30" begin with the accepted version, so they catch a module that compares only the
// first character. CheckVersion's pass message spells these versions out and has to change with
// them.
const char* const REFUSED_VERSIONS[] = {"2", "", "3.0", "30"};

// On false the check already has its failure, so callers just return.
bool OpenModule(CCheckContext& check, CDirectModule& module)
{
    check.Step("dlopen");
    std::string error;
    if (module.Open(check.Files().loadPath, error))
        return true;
    // The message comes from a separate look at the file, not from the text Open left in error.
    check.Fail(check.AsGiven(Joined(ExplainLoadFailure(check.Files().loadPath), "; ")));
    return false;
}

// Opens the module and finds its entry function, with the module system's
// log going to the validator's sink.
PFN_VONEX_ENUMERATEINTERFACES OpenEntry(CCheckContext& check, CDirectModule& module)
{
    // Null means that the check has failed, whether the file did not load or the entry is not
    // there.
    if (!OpenModule(check, module))
        return nullptr;
    PFN_VONEX_ENUMERATEINTERFACES entry = module.Entry();
    if (!entry)
        check.Fail(check.AsGiven(Joined(ExplainLoadFailure(check.Files().loadPath), "; ")));
    // The sink is set and emptied before the entry runs, so what CheckSink and DeclinedHint read
    // later comes from this module's call.
    Set_Vnx_Printf(CaptureLogSink);
    ClearCapturedLog();
    return entry;
}

CVonexClient* Enumerate(CCheckContext& check, PFN_VONEX_ENUMERATEINTERFACES entry, const char* version,
                        CVonexServer& server)
{
    // The step is noted before the call, so that a crash or a hang inside the module is reported
    // with the version it was given.
    check.Step(std::string("Vonex_EnumerateInterfaces(\"") + version + "\")");
    return entry(version, &server);
}

// A module that takes its declarations from the module configuration file
// finds its section in the server it is given, as in vekhost -c; the server
// has no search path, so it loads nothing itself.
void UseConfiguration(CCheckContext& check, CVonexServer& server)
{
    // Without a configuration file the server stays as it was constructed.
    if (!check.Files().configPath.empty())
        server.Initialize(check.Files().configPath.c_str(), CaptureLogSink);
}

// What to do about a module that declined: one that takes its declarations
// from the module configuration file says so in the log when it finds no
// section of its own there.
std::string DeclinedHint(CCheckContext& check)
{
    // This must match the module system's log line letter for letter; if it is not found, the
    // general hint is given.
    const std::string marker = "Failed to select vonex client config '";
    const std::string& log = CapturedLog();
    size_t at = log.find(marker);
    if (at == std::string::npos)
        return "return the module's client after declaring its APIs";
    at += marker.size();
    // The section name runs up to the next quote: a log with "config 'abc'" gives abc. Should the
    // closing quote be absent, the rest of the log is taken.
    std::string section = log.substr(at, log.find('\'', at) - at);
    // The message shows the file as it was given on the command line, while UseConfiguration opens
    // configPath.
    const std::string& config = check.Files().inputs.configFile;
    std::string from = "it takes its APIs from the module configuration file and ";
    if (config.empty())
        return from + "no file was given: give one with a section '" + section +
               "' with -c FILE, as vekhost -c takes it";
    return from + "'" + config + "' has no section '" + section + "': add one";
}

// The client for "3", or null (the check failed) when there is none.
CVonexClient* AcceptedClient(CCheckContext& check, CDirectModule& module, CVonexServer& server)
{
    // The caller supplies the module and the server because both must stay alive while it uses the
    // client, whose code is in the module.
    PFN_VONEX_ENUMERATEINTERFACES entry = OpenEntry(check, module);
    if (!entry)
        return nullptr;
    CVonexClient* pClient = Enumerate(check, entry, "3", server);
    if (!pClient)
        check.Fail("Vonex_EnumerateInterfaces returned NULL for the version \"3\": " + DeclinedHint(check));
    return pClient;
}

// Turns null into an empty text, so that one test in CheckAccept covers both; building a
// std::string from null is undefined.
std::string Shown(const char* text)
{
    return text ? text : "";
}

// Reads both names as C strings, so NamesTerminated must have held for this API first.
std::string Label(const APIDescriptor_t& api)
{
    return "'" + std::string(api.major_name) + "' '" + api.minor_name + "'";
}

// The search stops at the end of each array, so a name that fills its field is noticed without
// reading past it.
bool NamesTerminated(const APIDescriptor_t& api)
{
    return memchr(api.major_name, 0, sizeof api.major_name) && memchr(api.minor_name, 0, sizeof api.minor_name);
}

// What packing takes from each table: every one is an int, its size, then
// pointers, which a #pragma pack smaller than their alignment moves up to the
// int's end.
const int PACKED_LESS = (int)(offsetof(_VEKPluginTable, m_pfnVEKPlug_Init) - sizeof(int));

// Recognises the hint by its wording, so the text here and the one in CheckSize must stay the
// same.
bool PackingNamed(const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
        if (problem.find("#pragma pack") != std::string::npos)
            return true;
    return false;
}

// A provided "plugin" or a required host table must have this host's size;
// a size that packing explains says so, once.
void CheckSize(const APIDescriptor_t& api, const char* major, const char* verb, const char* typeName, int hostSize,
               std::vector<std::string>& problems)
{
    // An API with another major name is passed over, which lets the caller try "brontel" and "qgl"
    // one after the other.
    if (strcmp(api.major_name, major) != 0 || api.mSize == hostSize)
        return;
    // With 8-byte aligned pointers the first one is at offset 8 and the int takes 4, so
    // PACKED_LESS is 4 and a table exactly 4 bytes short gets the packing hint. Where pointers
    // align to 4 bytes it is 0 and the hint is never given.
    problems.push_back(std::string(verb) + " " + major + " of " + std::to_string(api.mSize) + " bytes; this host's " +
                       major + " table is " + std::to_string(hostSize) + " bytes: declare it with sizeof(" + typeName +
                       ") and rebuild against the installed headers" +
                       (PACKED_LESS > 0 && api.mSize == hostSize - PACKED_LESS && !PackingNamed(problems)
                            ? " (" + std::to_string(PACKED_LESS) +
                                  " bytes less is what a #pragma pack left open before the SDK's headers makes of "
                                  "it: close it with #pragma pack(pop) before including them)"
                            : ""));
}

// Collects all the problems instead of stopping at the first, and fills declared with a readable
// line for each API whose names are terminated. An empty result means that the declarations
// passed.
std::vector<std::string> DeclarationProblems(CVonexClient& client, std::vector<std::string>& declared)
{
    std::vector<std::string> problems;
    std::map<std::string, int> seen;
    bool providesPlugin = false;
    for (int i = 0; i < client.GetAPICount(); i++)
    {
        const APIDescriptor_t& api = *client.GetAPIDescriptor(i);
        if (!NamesTerminated(api))
        {
            // Numbers count from 1 for the reader. The API is then skipped, because the steps
            // below read its names as C strings.
            problems.push_back("API " + std::to_string(i + 1) + " has a name that fills its field unterminated");
            continue;
        }
        if (!api.major_name[0])
            problems.push_back("API " + std::to_string(i + 1) + " has an empty major name");
        // The direction is part of the key, so providing and requiring the same API is no
        // duplicate.
        std::string key = std::string(api.mType == VNX_PROVIDE ? "provides " : "requires ") + Label(api);
        // The old count is compared: 0 for the first declaration, 1 for the second, which is
        // reported, and 2 for a third, which is not reported again.
        if (seen[key]++ == 1)
            problems.push_back("it " + key + " twice: declare each API once");
        if (api.mType == VNX_PROVIDE)
        {
            // Once a "plugin" API has been seen the flag stays set, whatever follows.
            providesPlugin = providesPlugin || strcmp(api.major_name, "plugin") == 0;
            CheckSize(api, "plugin", "provides", "_VEKPluginTable", (int)sizeof(_VEKPluginTable), problems);
        }
        else
        {
            CheckSize(api, "brontel", "requires", "_VEKFuncTable_1", (int)sizeof(_VEKFuncTable_1), problems);
            CheckSize(api, "qgl", "requires", "_VEKQglTable", (int)sizeof(_VEKQglTable), problems);
        }
        // A minor name is shown only when there is one, as in "provides plugin 'abc' (40 bytes)".
        declared.push_back(std::string(api.mType == VNX_PROVIDE ? "provides " : "requires ") + api.major_name +
                           (api.minor_name[0] ? std::string(" '") + api.minor_name + "'" : "") + " (" +
                           std::to_string(api.mSize) + " bytes)");
    }
    if (!providesPlugin)
        problems.push_back("it provides no \"plugin\" API: declare AddAPI(\"plugin\", NAME, sizeof(_VEKPluginTable), "
                           "VNX_PROVIDE, nullptr) in Vonex_EnumerateInterfaces");
    return problems;
}

} // namespace

// There is no failing branch here because OpenModule has already recorded the reason; CheckEntry
// relies on OpenEntry in the same way.
void CheckSymbols(CCheckContext& check)
{
    CDirectModule module;
    if (OpenModule(check, module))
        check.Pass("dlopen bound every symbol");
}

void CheckEntry(CCheckContext& check)
{
    CDirectModule module;
    if (OpenEntry(check, module))
        check.Pass("Vonex_EnumerateInterfaces is exported under its exact name");
}

void CheckExports(CCheckContext& check)
{
    check.Step("reading the dynamic symbol table");
    std::vector<std::string> names, extra;
    std::string error;
    // The names are read from the file itself, before this check loads the module.
    if (!ReadExportedNames(check.Files().loadPath, names, error))
    {
        check.Fail("cannot read its exported names: " + error);
        return;
    }
    for (const std::string& name : names)
        if (!IsModuleSystemName(name))
            extra.push_back(name);
    if (extra.empty())
    {
        check.Pass("exports " + std::to_string(names.size()) + " names, all of them the module system's");
        return;
    }
    // At most three names are shown; the smaller of the two counts keeps the range inside the
    // list. With five extras the text ends in ", ...".
    std::string shown = Joined(std::vector<std::string>(extra.begin(), extra.begin() + std::min<size_t>(extra.size(), 3)), ", ");
    // Which other loaded library defines each, and which definition the
    // module's calls reach.
    std::vector<std::string> bindings;
    // Loading serves only to describe the bindings, so if it fails the warning is still given,
    // without them.
    CDirectModule module;
    if (module.Open(check.Files().loadPath, error))
        for (const std::string& name : extra)
        {
            std::string binding = DescribeBinding(name, BindingOf(module.Handle(), name));
            if (!binding.empty())
                bindings.push_back(binding);
        }
    check.Warn("exports " + std::to_string(extra.size()) + " names besides the module system's (" + shown +
               (extra.size() > 3 ? ", ..." : "") +
               "), which can bind across modules: build it with vonex_add_module, whose export list keeps only "
               "Vonex_EnumerateInterfaces, the VEKPlug_ entries and the log functions" +
               (bindings.empty() ? "" : "; " + Joined(bindings, "; ")));
}

// Uses one server for all the calls, so that whatever a refused call declared could show up again
// as a duplicate when "3" is asked for last.
void CheckVersion(CCheckContext& check)
{
    CDirectModule module;
    PFN_VONEX_ENUMERATEINTERFACES entry = OpenEntry(check, module);
    if (!entry)
        return;
    CWatchedServer server;
    UseConfiguration(check, server);
    for (const char* version : REFUSED_VERSIONS)
        if (Enumerate(check, entry, version, server))
        {
            check.Fail(std::string("Vonex_EnumerateInterfaces accepted the version '") + version +
                       "': compare it with \"3\" (strcmp) and return NULL, declaring nothing, when it differs");
            return;
        }
    // A null client for "3" is no failure here, since CheckAccept reports that; the list of
    // problems is then simply empty.
    CVonexClient* pClient = Enumerate(check, entry, "3", server);
    std::vector<std::string> declared;
    std::vector<std::string> problems = pClient ? DeclarationProblems(*pClient, declared) : std::vector<std::string>();
    // Only duplicates bear on refused versions; the other problems are left to CheckDeclarations.
    // The search relies on the word "twice" in DeclarationProblems' text.
    for (const std::string& problem : problems)
        if (problem.find(" twice") != std::string::npos)
        {
            // Cuts the leading "it " so that the problem reads well in brackets: "it provides
            // 'plugin' 'abc' twice" becomes "provides 'plugin' 'abc' twice".
            check.Fail("the refused calls declared APIs (" + problem.substr(3) +
                       "): return NULL before declaring anything when the version differs");
            return;
        }
    check.Pass("returns NULL for the versions '2', '', '3.0' and '30'");
}

void CheckAccept(CCheckContext& check)
{
    CDirectModule module;
    CWatchedServer server;
    UseConfiguration(check, server);
    CVonexClient* pClient = AcceptedClient(check, module, server);
    if (!pClient)
        return;
    // GetInfo and GetName run the module's code, so each gets its own step before the call.
    check.Step("GetInfo of its client");
    std::string info = Shown(pClient->GetInfo());
    check.Step("GetName of its client");
    std::string name = Shown(pClient->GetName());
    // One verdict is given, so when both texts are empty only GetInfo is reported.
    if (info.empty())
        check.Fail("its client's GetInfo gives an empty text: return one line that describes the module, such as "
                   "its name, build and version");
    else if (name.empty())
        check.Fail("its client's GetName gives an empty text: return the module's name (it picks the client's "
                   "section of a module configuration file)");
    else
        check.Pass("returns its client for \"3\": '" + name + "', '" + info + "'");
}

void CheckSink(CCheckContext& check)
{
    CDirectModule module;
    CWatchedServer server;
    UseConfiguration(check, server);
    // The length taken before the entry runs marks where this module's output starts, so earlier
    // text is not blamed on it.
    size_t before = check.OutputText().size();
    CVonexClient* pClient = AcceptedClient(check, module, server);
    if (!pClient)
        return;
    std::string written = check.OutputText().substr(before);
    // Without a newline in the text, the whole of it is the first line.
    std::string firstLine = written.substr(0, written.find('\n'));
    const char* adopt = "call Set_Vnx_Printf(pServer->Get_Vnx_Printf()) in Vonex_EnumerateInterfaces right after the "
                        "version check";
    // Output is tested before the log, because lines on standard output fail the check even if
    // others reached the sink. With neither, SinkAsked separates a module that never asked for the
    // sink from one that asked but logged nothing.
    if (!written.empty())
        check.Fail("its module-system lines went to standard output (\"" + firstLine + "\"): " + adopt);
    else if (CapturedLog().empty())
        check.Fail(std::string(server.SinkAsked() ? "it asked for the host's log sink, but its declarations logged "
                                                    "nothing there: "
                                                  : "it never asked the server for the host's log sink: ") +
                   adopt);
    else
        check.Pass("its module-system lines reach the host's log sink");
}

// A pass lists what was declared, and a failure joins all the problems, so that they can be mended
// in one go.
void CheckDeclarations(CCheckContext& check)
{
    CDirectModule module;
    CWatchedServer server;
    UseConfiguration(check, server);
    CVonexClient* pClient = AcceptedClient(check, module, server);
    if (!pClient)
        return;
    check.Step("reading its client's declarations");
    std::vector<std::string> declared;
    std::vector<std::string> problems = DeclarationProblems(*pClient, declared);
    if (problems.empty())
        check.Pass(Joined(declared, ", "));
    else
        check.Fail(Joined(problems, "; "));
}
