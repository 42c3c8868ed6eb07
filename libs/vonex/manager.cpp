/*
 * Manages the descriptors of one major name, either for a fixed list of minors or for whichever
 * minors turn up. SetMatchAPI stores the patterns and chooses between the two: a minor of "*"
 * keeps API_MATCH, another makes it API_LIST. InitializeAPIList turns a list pattern into
 * descriptors, and CheckSetActive reports when their tables are filled. For matching, MatchAPI
 * tests a name pair and PrepareRequireAPI derives a requirement from a provider.
 */
#include <assert.h>
#include <string.h>

#include <initializer_list>

#include "internal.h"

CVonexAPIManager::CVonexAPIManager() : mType(API_MATCH), major_pattern(), minor_pattern()
{
}

CVonexAPIManager::~CVonexAPIManager()
{
    for (APIDescriptor_t* pAPI : mAPIs)
    {
        if (pAPI->mRefCount != 0)
            Vnx_Printf("WARNING: ~CVonexAPIManager has non-zero ref count for interface '%s' '%s'\n",
                       pAPI->major_name, pAPI->minor_name);
        // Deleted whatever its count, where CVonexClient::Shutdown would leave a counted one
        // allocated.
        delete pAPI;
    }
}

void CVonexAPIManager::SetMatchAPI(const char* major, const char* minor)
{
    // Both patterns must fit their buffers with the terminator.
    for (const char* pattern : {minor, major})
    {
        // Both lengths are checked before either copy, so an overlong pattern leaves the patterns
        // and the type unchanged.
        if (strlen(pattern) >= VNX_PATTERN_SIZE)
        {
            Vnx_Printf("ERROR: MAX_TOKEN_STRING exceeded in CVonexAPIManager::SetMatchAPI: '%s'\n", pattern);
            return;
        }
    }
    strcpy(major_pattern, major);
    strcpy(minor_pattern, minor);
    if (strcmp(minor, "*") != 0)
        mType = API_LIST;
}

bool CVonexAPIManager::MatchAPI(const char* major, const char* minor)
{
    assert(mType == API_MATCH);
    // A pair that a held descriptor already matches, wildcards included, is declined even though
    // its major fits.
    for (APIDescriptor_t* pAPI : mAPIs)
    {
        if (CVonexServer::MatchAPI(pAPI->major_name, pAPI->minor_name, major, minor))
            return false;
    }
    return strcmp(major, major_pattern) == 0;
}

APIDescriptor_t* CVonexAPIManager::BuildRequireAPI(APIDescriptor_t*)
{
    return nullptr;
}

void CVonexAPIManager::FillAPITable(APIDescriptor_t*)
{
}

APIDescriptor_t* CVonexAPIManager::PrepareRequireAPI(APIDescriptor_t* pAPI)
{
    if (pAPI->mType != VNX_PROVIDE)
    {
        Vnx_Printf("ERROR: unexpected pAPI->mType != VNX_PROVIDE in CVonexAPIManager::PrepareRequireAPI\n");
        return nullptr;
    }
    // The copy keeps the provider's names but not its table, size or count; the caller must supply
    // a table and size, as CVonexMatchManager does.
    APIDescriptor_t* pRequire = new APIDescriptor_t(*pAPI);
    pRequire->mType = VNX_REQUIRE_ANY;
    pRequire->mpTable = nullptr;
    pRequire->mbTableInitDone = false;
    pRequire->mSize = 0;
    pRequire->mRefCount = 0;
    return pRequire;
}

void CVonexAPIManager::InitializeAPIList()
{
    if (!mAPIs.empty())
    {
        Vnx_Printf("WARNING: CVonexAPIManager::InitializeAPIList on an already initialized APIManager\n");
        return;
    }
    // Tokens are runs of anything but the space character.
    char token[VNX_PATTERN_SIZE];
    const char* cursor = minor_pattern;
    // "1  2" gives "1" and "2", and a leading space gives a run of length 0, which adds nothing. A
    // token always fits, since SetMatchAPI bounds the whole pattern by the same size.
    while (*cursor)
    {
        size_t length = strcspn(cursor, " ");
        if (length > 0)
        {
            memcpy(token, cursor, length);
            token[length] = '\0';
            APIDescriptor_t* pAPI = Vnx_NewDescriptor(major_pattern, token, VNX_REQUIRE_ANY);
            FillAPITable(pAPI);
            mAPIs.push_back(pAPI);
        }
        cursor += length;
        cursor += strspn(cursor, " ");
    }
}

bool CVonexAPIManager::CheckSetActive()
{
    if (mType == API_MATCH)
        return false;
    // An empty list counts as complete, so InitializeAPIList has to run before this answer means
    // anything.
    for (APIDescriptor_t* pAPI : mAPIs)
    {
        if (!pAPI->mbTableInitDone)
            return false;
    }
    return true;
}
