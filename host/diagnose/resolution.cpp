/*
 * Explains the outcome of a resolution by comparing the census taken before it with the clients
 * the server still has. ExplainResolution lists the refusals first, then goes through the modules
 * that are gone, and ends with the requirements still pending. A wanted module is explained by its
 * unmet requirements, through ExplainRequirement; an unwanted one by ExplainUnused, and then just
 * if the request names it. Both search the census for similar names to suggest. The texts come
 * from the census because the clients of unloaded modules can no longer be read.
 */
#include "resolution.h"

#include <algorithm>

#include "similar.h"

namespace
{

// Providers named in a "no module provides" line before the list is cut.
const size_t MAX_LISTED = 8;

bool MinorsMatch(const std::string& required, const std::string& provided)
{
    // The major is the same empty text on both sides, which leaves the minors to decide. The
    // required one goes first, as in the server's other calls of MatchAPI here.
    return CVonexServer::MatchAPI("", required.c_str(), "", provided.c_str());
}

bool Matches(const CDeclaredAPI& required, const CDeclaredAPI& provided)
{
    // The majors must be equal to the letter; just the minors go through the server's matching.
    // Sizes are left to the caller, which tells a wrong size from a missing provider.
    return provided.type == VNX_PROVIDE && required.major == provided.major && MinorsMatch(required.minor, provided.minor);
}

// A provided API offered for a required one that no provider matches: its
// major name is a typo of the wanted one (and its minor fits), or the major
// is right and the minor is a typo.
bool IsNear(const CDeclaredAPI& required, const CDeclaredAPI& provided)
{
    bool majorNear = IsSimilarName(required.major, provided.major);
    bool minorFits = MinorsMatch(required.minor, provided.minor);
    bool minorNear = IsSimilarName(required.minor, provided.minor);
    // A similar major is not enough by itself: the minor has to fit or be similar too. With an
    // equal major the minor must be similar, since a fitting one would have been a match already.
    return (majorNear && (minorFits || minorNear)) || (required.major == provided.major && minorNear);
}

// How a suggestion reads: the major alone when the minor already fits.
std::string Suggestion(const CDeclaredAPI& required, const CDeclaredAPI& provided)
{
    // If the minor fits, a provided 'plugin' 'echo' is suggested as 'plugin'; if it does not, both
    // names are shown, as the minor has to change too.
    return MinorsMatch(required.minor, provided.minor) ? "'" + provided.major + "'"
                                                         : ApiLabel(provided.major, provided.minor);
}

void AddOnce(std::vector<std::string>& list, const std::string& item)
{
    // Keeps the order in which items were first added, which is the order the reader sees.
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

std::string JoinAlternatives(const std::vector<std::string>& items, const char* last)
{
    std::string text;
    // The separator goes before each item but the first, and last replaces the comma before the
    // final one: a, b, c with " or " give "a, b or c".
    for (size_t i = 0; i < items.size(); i++)
        text += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
    return text;
}

std::string NobodyProvides(const std::string& requirer, const CDeclaredAPI& required, const CModuleCensus& census)
{
    std::vector<std::string> near, provided;
    for (const CDeclaredModule& module : census.modules)
        for (const CDeclaredAPI& api : module.apis)
        {
            if (api.type != VNX_PROVIDE)
                continue;
            // Every provided API is collected even when a near one turns up, as it is not known
            // until the end which of the two lists the line will use.
            AddOnce(provided, ApiLabel(api.major, api.minor));
            if (IsNear(required, api))
                AddOnce(near, Suggestion(required, api));
        }
    std::string line = requirer + " requires " + ApiLabel(required.major, required.minor) + ", which nothing here provides";
    if (!near.empty())
        return line + "; did you mean " + JoinAlternatives(near, " or ") + "?";
    if (provided.empty())
        return line;
    // Ten provided APIs become the first eight and "...". Eight are shown in full, without the
    // dots.
    if (provided.size() > MAX_LISTED)
    {
        provided.resize(MAX_LISTED);
        provided.push_back("...");
    }
    return line + " (provided: " + JoinAlternatives(provided, ", ") + ")";
}

std::string SizeMismatch(const std::string& requirer, const CDeclaredAPI& required, const CDeclaredModule& provider,
                         const CDeclaredAPI& provided)
{
    std::string line = requirer + " requires '" + required.major + "' of " + std::to_string(required.size) + " bytes; ";
    // A builtin provider is part of the host, so the advice is to rebuild the module; between two
    // modules either side may hold the outdated header.
    if (provider.builtin)
        return line + "this host's '" + provided.major + "' table is " + std::to_string(provided.size) +
               " bytes: rebuild against the installed headers";
    return line + ModuleLabel(provider) + " provides it with " + std::to_string(provided.size) +
           " bytes: build both against the same header";
}

// The cause of one unmet requirement that the census shows, or nothing when
// a provider of its size exists (that provider's own failure, or a refusal,
// is the cause then).
std::string ExplainRequirement(const std::string& requirer, const CDeclaredAPI& required, const CModuleCensus& census)
{
    // The first provider of another size is remembered, not reported at once, because a later one
    // may still have the right size. The pointers go into the census, which does not change during
    // the search.
    const CDeclaredModule* pOtherSizeModule = nullptr;
    const CDeclaredAPI* pOtherSize = nullptr;
    for (const CDeclaredModule& module : census.modules)
        for (const CDeclaredAPI& api : module.apis)
        {
            if (!Matches(required, api))
                continue;
            // One provider of the right size settles it, even after one of another size: the
            // declarations agree, so the census has no cause to show.
            if (api.size == required.size)
                return "";
            if (!pOtherSize)
            {
                pOtherSizeModule = &module;
                pOtherSize = &api;
            }
        }
    return pOtherSize ? SizeMismatch(requirer, required, *pOtherSizeModule, *pOtherSize)
                      : NobodyProvides(requirer, required, census);
}

std::string FileStem(const std::string& file)
{
    size_t slash = file.rfind('/');
    // "mods/echo.so" gives "echo". Just the last extension is cut, so "echo.v2.so" gives
    // "echo.v2".
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsNamed(const CDeclaredModule& module, const CExplainRequest& request)
{
    // Builtin clients and those added by a resolution have no file and are never reported as
    // named.
    if (module.file.empty())
        return false;
    if (std::find(request.namedFiles.begin(), request.namedFiles.end(), module.file) != request.namedFiles.end())
        return true;
    if (request.pluginName.empty())
        return false;
    // A plugin name can stand for the module's file stem or for the minor name of an API it
    // provides, so either one counts as naming the module.
    if (FileStem(module.file) == request.pluginName)
        return true;
    for (const CDeclaredAPI& api : module.apis)
        if (api.type == VNX_PROVIDE && api.minor == request.pluginName)
            return true;
    return false;
}

std::string ExplainUnused(const CDeclaredModule& module, const CModuleCensus& census, const CExplainRequest& request)
{
    std::vector<std::string> provided, near;
    for (const CDeclaredAPI& api : module.apis)
    {
        if (api.type != VNX_PROVIDE)
            continue;
        AddOnce(provided, ApiLabel(api.major, api.minor));
        // The host's majors are compared by major alone, as the request gives no minor for them.
        for (const std::string& major : request.hostMajors)
            if (IsSimilarName(major, api.major))
                AddOnce(near, "'" + major + "'");
        // Here the roles are swapped: the provided API is the misspelt one and a requirement is
        // the correction offered. The requirement is passed as a provider, and its size 0 and
        // false are fillers, as IsNear and Suggestion read just the names.
        for (const CDeclaredModule& other : census.modules)
            for (const CDeclaredAPI& wanted : other.apis)
                if (wanted.type == VNX_REQUIRE && IsNear(api, {wanted.major, wanted.minor, VNX_PROVIDE, 0, false}))
                    AddOnce(near, Suggestion(api, {wanted.major, wanted.minor, VNX_PROVIDE, 0, false}));
    }
    std::string label = ModuleLabel(module);
    if (provided.empty())
        return label + " provides no API, so it was unloaded as unused";
    std::string line = label + " provides " + JoinAlternatives(provided, " and ") +
                       ", which nothing requires, so it was unloaded as unused";
    if (!near.empty())
        return line + "; did you mean " + JoinAlternatives(near, " or ") + "?";
    std::vector<std::string> majors;
    for (const std::string& major : request.hostMajors)
        majors.push_back("'" + major + "'");
    return majors.empty() ? line : line + " (this host requires " + JoinAlternatives(majors, " and ") + " APIs)";
}

const CDeclaredModule* FindByInfo(const CModuleCensus& census, const std::string& info)
{
    // Should two modules have the same info text, the first in census order is taken.
    for (const CDeclaredModule& module : census.modules)
        if (module.info == info)
            return &module;
    return nullptr;
}

std::string ExplainRefusal(const CRefusal& refusal, const CModuleCensus& census)
{
    const CDeclaredModule* pProvider = FindByInfo(census, refusal.providerInfo);
    // A provider that is not in the census, such as a client added by the resolution, is named by
    // the info text in the transcript.
    std::string provider = pProvider ? ModuleLabel(*pProvider) : "client '" + refusal.providerInfo + "'";
    return provider + " refused " + ApiLabel(refusal.major, refusal.minor) +
           ": its RequestAPI returned false; it must fill the requirer's table for every API it provides";
}

bool IsLive(const CDeclaredModule& module, const std::vector<const CVonexClientSlot*>& slots)
{
    // Just the addresses are compared. The census pointer must not be followed, as its client may
    // be gone with its module.
    for (const CVonexClientSlot* slot : slots)
        if (slot->mpClient == module.pClient)
            return true;
    return false;
}

// Requirements still pending that belong to a client still loaded (the
// pointers are compared before any is read: an entry may outlive its owner).
void ExplainPending(CVonexServer& server, const std::vector<const CVonexClientSlot*>& slots,
                    const CModuleCensus& census, std::vector<std::string>& lines)
{
    for (APIDescriptor_t* pPending : server.GetPendingAPIs())
        for (const CVonexClientSlot* slot : slots)
        {
            CVonexClient* c = slot->mpClient;
            for (int i = 0; i < c->GetAPICount(); i++)
            {
                // A descriptor is read after it was found among those of a loaded client, which
                // shows that its owner is still there.
                if (c->GetAPIDescriptor(i) != pPending)
                    continue;
                // Built for ModuleLabel, which reads the builtin flag, the file and the info; the
                // empty API list and the last flag play no part.
                CDeclaredModule owner = {c, slot->mType == VNX_BUILTIN, slot->mpDLL ? slot->mFileName.GetBuffer() : "",
                                         c->GetInfo(), {}, true};
                CDeclaredAPI required = {pPending->major_name, pPending->minor_name, pPending->mType, pPending->mSize,
                                         pPending->mbTableInitDone};
                std::string line = ExplainRequirement(ModuleLabel(owner), required, census);
                if (!line.empty())
                    AddOnce(lines, line);
            }
        }
}

} // namespace

std::vector<std::string> ExplainResolution(CVonexServer& server, const CModuleCensus& before,
                                           const CResolutionTranscript& transcript, const CExplainRequest& request)
{
    std::vector<std::string> lines;
    // Refusals come first, and their presence also holds back the general line further down.
    for (const CRefusal& refusal : transcript.Refusals())
        lines.push_back(ExplainRefusal(refusal, before));
    std::vector<const CVonexClientSlot*> slots = server.GetClientSlots();
    for (const CDeclaredModule& module : before.modules)
    {
        if (IsLive(module, slots))
            continue;
        if (!module.wanted)
        {
            // An unused module that nobody asked for by name is passed over, so that a directory
            // full of unrelated modules does not flood the output.
            if (IsNamed(module, request))
                lines.push_back(ExplainUnused(module, before, request));
            continue;
        }
        // Remembered to see whether the requirements below add a line for this module.
        size_t count = lines.size();
        for (const CDeclaredAPI& api : module.apis)
            if (api.type == VNX_REQUIRE && !api.filled)
            {
                std::string line = ExplainRequirement(ModuleLabel(module), api, before);
                if (!line.empty())
                    AddOnce(lines, line);
            }
        // No line was added and nothing refused, for example because a provider of the right size
        // exists but failed itself. The module is still mentioned, so that a wanted one does not
        // vanish without a word.
        if (lines.size() == count && transcript.Refusals().empty())
            lines.push_back(ModuleLabel(module) +
                            " was unloaded: it could not be activated, as not all it requires could be served");
    }
    // Runs last and adds through AddOnce, so a pending requirement does not repeat a line given
    // above.
    ExplainPending(server, slots, before, lines);
    return lines;
}
