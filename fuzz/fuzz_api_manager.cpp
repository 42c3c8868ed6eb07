// Gives arbitrary text to an API manager's patterns and checks it against a
// model of the rules: SetMatchAPI, InitializeAPIList twice, CheckSetActive,
// MatchAPI on a match manager and PrepareRequireAPI. The input is up to six
// lines: a (major, minor) pattern pair, a second pair set over the first
// when the input has a third line, then the major and minor name of a
// provided API to probe with.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "vonex.h"

namespace
{

const size_t PATTERN_MAX = VNX_PATTERN_SIZE - 1;
const size_t NAME_MAX = VNX_NAME_SIZE - 1;

// What the manager must hold after the same calls.
struct CManagerModel
{
    EAPIManagerType type = API_MATCH;
    std::string major;
    std::string minor;

    void SetMatchAPI(const std::string& new_major, const std::string& new_minor)
    {
        // One overlong text refuses the whole pair: both patterns and the type stay as the earlier
        // call left them.
        if (new_major.size() > PATTERN_MAX || new_minor.size() > PATTERN_MAX)
            return;
        major = new_major;
        minor = new_minor;
        // The type never goes back: after a pair with another minor, a pair with "*" changes the
        // patterns but leaves API_LIST.
        if (minor != "*")
            type = API_LIST;
    }

    // Maximal runs of anything but the space character.
    std::vector<std::string> Tokens() const
    {
        // " a  b" gives "a" and "b", while an empty or all-space minor gives no tokens. A tab is
        // an ordinary character here, and "*" is a token like any other.
        std::vector<std::string> tokens;
        size_t start = minor.find_first_not_of(' ');
        while (start != std::string::npos)
        {
            size_t end = minor.find(' ', start);
            tokens.push_back(minor.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? end : minor.find_first_not_of(' ', end);
        }
        return tokens;
    }
};

// Lines of the input as C texts: a NUL ends a line's text early.
std::vector<std::string> split_lines(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // start may equal the text's size, so "a\n" gives "a" and an empty line, and empty input gives
    // one empty line. Text after the sixth line is dropped.
    while (start <= text.size() && lines.size() < 6)
    {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        lines.push_back(line.c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The memchr proves that a NUL lies within the array before the comparison relies on it. A longer
// expected name must have been cut to NAME_MAX characters.
bool name_is(const char* name, const std::string& expected)
{
    return memchr(name, '\0', VNX_NAME_SIZE) && expected.substr(0, NAME_MAX) == name;
}

// Majors must be equal; a minor of "*" on either side matches any minor.
bool names_match(const char* major1, const char* minor1, const std::string& major2, const std::string& minor2)
{
    return major2 == major1 && (minor2 == minor1 || minor2 == "*" || !strcmp(minor1, "*"));
}

// The count is compared first, and fuzz_fail does not return, so the loop asks only for
// descriptors the manager says it has.
void check_list(CVonexAPIManager* manager, const CManagerModel& model)
{
    std::vector<std::string> tokens = model.Tokens();
    if (manager->GetAPICount() != (int)tokens.size())
        fuzz_fail("InitializeAPIList made the wrong number of descriptors");
    for (size_t i = 0; i < tokens.size(); i++)
    {
        APIDescriptor_t* pAPI = manager->GetAPI((int)i);
        if (!name_is(pAPI->major_name, model.major) || !name_is(pAPI->minor_name, tokens[i]))
            fuzz_fail("a listed descriptor has the wrong names");
        if (pAPI->mType != VNX_REQUIRE_ANY || pAPI->mpTable || pAPI->mSize || pAPI->mbTableInitDone ||
            pAPI->mRefCount)
            fuzz_fail("a listed descriptor is not a fresh VNX_REQUIRE_ANY");
    }
}

// An API_LIST manager with no descriptors is active at once, and an API_MATCH one is expected
// never to be. This marks the manager's descriptors as filled, so it has to run after check_list,
// which requires them fresh.
void check_active(CVonexAPIManager* manager, const CManagerModel& model)
{
    bool expected = model.type == API_LIST && model.Tokens().empty();
    if (manager->CheckSetActive() != expected)
        fuzz_fail("CheckSetActive is wrong before any table is filled");
    for (int i = 0; i < manager->GetAPICount(); i++)
        manager->GetAPI(i)->mbTableInitDone = true;
    if (manager->CheckSetActive() != (model.type == API_LIST))
        fuzz_fail("CheckSetActive is wrong once every table is filled");
}

void check_match(CVonexAPIManager* manager, const CManagerModel& model, const std::string& major,
                 const std::string& minor)
{
    if (manager->GetType() != API_MATCH)
        return;
    // A probe is accepted when its major equals the pattern and no descriptor already covers it.
    // With the pattern pair "m" and "*", the probe "m", "x" is refused once InitializeAPIList has
    // listed "m", "*".
    bool expected = major == model.major;
    for (int i = 0; i < manager->GetAPICount(); i++)
    {
        if (names_match(manager->GetAPI(i)->major_name, manager->GetAPI(i)->minor_name, major, minor))
            expected = false;
    }
    if (manager->MatchAPI(major.c_str(), minor.c_str()) != expected)
        fuzz_fail("MatchAPI disagrees with the name rule");
}

void check_prepare(const std::string& major, const std::string& minor)
{
    APIDescriptor_t provided;
    memset(&provided, 0, sizeof(provided));
    // The zeroed descriptor keeps its last byte NUL, so names cut at NAME_MAX stay terminated.
    strncpy(provided.major_name, major.c_str(), NAME_MAX);
    strncpy(provided.minor_name, minor.c_str(), NAME_MAX);
    // Table, size and reference count are all nonzero, so that a requirement which copies them
    // instead of starting clear is caught below.
    provided.mpTable = &provided;
    provided.mSize = 20;
    provided.mRefCount = 2;
    for (EAPIType type : {VNX_REQUIRE, VNX_PROVIDE})
    {
        provided.mType = type;
        APIDescriptor_t* pRequire = CVonexAPIManager::PrepareRequireAPI(&provided);
        if ((pRequire != nullptr) != (type == VNX_PROVIDE))
            fuzz_fail("PrepareRequireAPI took the wrong kind of descriptor");
        if (!pRequire)
            continue;
        if (strcmp(pRequire->major_name, provided.major_name) || strcmp(pRequire->minor_name, provided.minor_name) ||
            pRequire->mType != VNX_REQUIRE_ANY || pRequire->mpTable || pRequire->mSize || pRequire->mRefCount ||
            pRequire->mbTableInitDone)
            fuzz_fail("PrepareRequireAPI made a wrong requirement");
        delete pRequire;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Set_Vnx_Printf(fuzz_discard_vprintf);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines = split_lines(data, size);
    // Counted before the resize pads the lines. Setting a padded empty pair would turn a manager
    // set to "m", "*" into API_LIST, since an empty minor is not "*".
    size_t pairs = lines.size() > 2 ? 2 : 1;
    lines.resize(6);
    CVonexAPIManager* manager = new CVonexAPIManager;
    CManagerModel model;
    for (size_t pair = 0; pair < 2 * pairs; pair += 2)
    {
        manager->SetMatchAPI(lines[pair].c_str(), lines[pair + 1].c_str());
        model.SetMatchAPI(lines[pair], lines[pair + 1]);
    }
    if (manager->GetType() != model.type)
        fuzz_fail("SetMatchAPI set the wrong type");
    check_match(manager, model, lines[4], lines[5]);
    manager->InitializeAPIList();
    check_list(manager, model);
    // The second call must leave the same list as the first, neither doubled nor carrying old
    // state.
    manager->InitializeAPIList();
    check_list(manager, model);
    check_match(manager, model, lines[4], lines[5]);
    check_active(manager, model);
    check_prepare(lines[4], lines[5]);
    manager->DecRef();
    return 0;
}
