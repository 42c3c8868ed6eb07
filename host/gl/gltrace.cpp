/*
 * Holds the parts of GL tracing that are off the fast path: the report of a frame that went over
 * its limits, and the building of a trace line. A CTraceLine takes the arguments one by one, each
 * Add using up one letter of kinds, and Text closes the bracket when the line is read.
 */
#include "gltrace.h"

#include <stdio.h>
#include <valgrind/memcheck.h>

#include <set>

#include "glenums.h"
#include "scene.h"
#include "services/plugincall.h"

CGLTrace g_GLTrace;

bool CGLTrace::UnderValgrind()
{
    return RUNNING_ON_VALGRIND != 0;
}

void CGLTrace::Overflow(unsigned long limit, const char* what)
{
    // The recorders call this for every vertex or primitive past the limit; the flag makes the
    // rest return at once until SetMeasuring starts another pass.
    if (mbOverflowed)
        return;
    mbOverflowed = true;
    const char* who;
    const char* entry;
    RunningPluginCall(who, entry);
    // Each frame it draws again goes over as well: said once a plugin.
    static std::set<std::string> s_told;
    if (!s_told.insert(who).second)
        return;
    fflush(stdout);
    fprintf(stderr, "vekhost: %s drew more than %lu %s in one frame in %s; the frame is dropped\n", who, limit, what,
            entry);
}

CTraceLine::CTraceLine(const char* name, const char* kinds) : mpKinds(kinds), mLine(name)
{
    mLine += '(';
}

char CTraceLine::NextKind()
{
    // Stays on the terminator once the letters run out.
    return *mpKinds ? *mpKinds++ : '?';
}

void CTraceLine::Separate()
{
    if (!mbFirst)
        mLine += ", ";
    mbFirst = false;
}

void CTraceLine::Add(unsigned int v)
{
    char kind = NextKind();
    Separate();
    const char* name = nullptr;
    if (kind == 'e')
        name = GLEnumName(v);
    else if (kind == 'm')
        name = GLPrimitiveName(v);
    else if (kind == 'B')
        name = GLBlendFactorName(v);
    // A value without a name in its role falls through to a number, in hex unless the kind is u.
    if (name)
    {
        mLine += name;
        return;
    }
    if (kind == 'u')
    {
        mLine += std::to_string(v);
        return;
    }
    char text[16];
    snprintf(text, sizeof text, kind == 'b' ? "0x%08x" : "0x%04x", v);
    mLine += text;
}

void CTraceLine::Add(int v)
{
    // The letter is dropped but must still be taken, or the next argument would read it.
    NextKind();
    Separate();
    mLine += std::to_string(v);
}

void CTraceLine::Add(unsigned char v)
{
    NextKind();
    Separate();
    mLine += v == 0 ? "GL_FALSE" : v == 1 ? "GL_TRUE" : std::to_string(v);
}

void CTraceLine::Add(unsigned short v)
{
    NextKind();
    Separate();
    char text[16];
    snprintf(text, sizeof text, "0x%04x", v);
    mLine += text;
}

void CTraceLine::AddReal(double v)
{
    char text[32];
    // Six significant digits hide the widening from float: 0.1f prints as 0.1.
    snprintf(text, sizeof text, "%g", v);
    mLine += text;
}

void CTraceLine::Add(double v)
{
    NextKind();
    Separate();
    AddReal(v);
}

void CTraceLine::Add(const float* v)
{
    char kind = NextKind();
    int count = kind == '2' ? 2 : kind == '3' ? 3 : kind == '4' ? 4 : kind == 'G' ? 16 : 0;
    if (count == 0 || !v)
    {
        Separate();
        AddPointer(v);
        return;
    }
    // One letter covers the whole array, yet each float is separated like an argument:
    // "glColor3fv(1, 0, 0)".
    for (int i = 0; i < count; i++)
    {
        Separate();
        AddReal(v[i]);
    }
}

void CTraceLine::AddPointer(const void* p)
{
    char text[32];
    if (p)
        snprintf(text, sizeof text, "%p", p);
    else
        snprintf(text, sizeof text, "NULL");
    mLine += text;
}

const std::string& CTraceLine::Text()
{
    if (!mbClosed)
        mLine += ')';
    mbClosed = true;
    return mLine;
}

void CTraceLine::Print()
{
    puts(Text().c_str());
}
