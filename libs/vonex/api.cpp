/*
 * Builds zero-initialised API descriptors and decides whether two major/minor pairs name the same
 * API. The descriptor overload of MatchAPI passes its stored names to the string overload, so one
 * rule serves both.
 */
#include <string.h>

#include "internal.h"

const char* APITypeName[4] = {"VNX_UNKNOWN", "VNX_PROVIDE", "VNX_REQUIRE", "VNX_REQUIRE_ANY"};

static void CopyName(char (&name)[VNX_NAME_SIZE], const char* text)
{
    // The search stops one short of the buffer, so a longer name is cut and the terminator still
    // fits.
    size_t length = strnlen(text, VNX_NAME_SIZE - 1);
    memcpy(name, text, length);
    name[length] = '\0';
}

APIDescriptor_t* Vnx_NewDescriptor(const char* major, const char* minor, EAPIType type)
{
    APIDescriptor_t* pAPI = new APIDescriptor_t();
    CopyName(pAPI->major_name, major);
    if (minor)
        CopyName(pAPI->minor_name, minor);
    pAPI->mType = type;
    return pAPI;
}

bool CVonexServer::MatchAPI(const char* major1, const char* minor1, const char* major2, const char* minor2)
{
    // Majors are compared literally, so "*" is a wildcard in minors alone: ("a", "*") matches
    // ("a", "2") but not ("b", "2"). Two null minors do not match.
    if (strcmp(major1, major2) != 0)
        return false;
    if (minor1 && minor2 && strcmp(minor1, minor2) == 0)
        return true;
    if (minor1 && strcmp(minor1, "*") == 0)
        return true;
    return minor2 && strcmp(minor2, "*") == 0;
}

bool CVonexServer::MatchAPI(APIDescriptor_t* p1, APIDescriptor_t* p2)
{
    return MatchAPI(p1->major_name, p1->minor_name, p2->major_name, p2->minor_name);
}
