/*
 * Checks a redraw by standing in for the GL functions it calls. Each drawing stub moves a shared
 * step forward or compares a vertex pointer with the node it should point at, and notes a problem
 * when the call is out of turn. The table's functions carry no context argument, so the record,
 * step and vertex count live in globals that gl_check_redraw resets before it calls Draw3D and
 * judges afterwards.
 */
#include "gl_check.h"

#include <string.h>

namespace
{

// Where a trail's call sequence has got to.
enum EDrawStep
{
    STEP_NONE,
    STEP_PUSHED,
    STEP_COLOURED,
    STEP_BEGUN,
    STEP_ENDED,
    STEP_POPPED
};

const unsigned int ALL_ATTRIB_BITS = 0x000FFFFF;
const unsigned int LINE_STRIP = 3;
const size_t POSITION_OFFSET = 4;
// A position takes bytes 4 to 15 of its 20-byte node, so node 0 is read at nodes + 4 and node 1 at
// nodes + 24.
const size_t POSITION_SIZE = 3 * sizeof(float);
const size_t NODE_SIZE = 20;

const vyr_t* g_record;
EDrawStep g_step;
long g_vertices;
const char* g_problem;
// Volatile, so the compiler must keep the vertex reads that feed it.
volatile float g_sink;

void fail(const char* problem)
{
    // Keeps the first problem, since later ones may only follow from it.
    if (!g_problem)
        g_problem = problem;
}

void advance(EDrawStep from, EDrawStep to, bool arguments_right, const char* problem)
{
    if (g_step != from || !arguments_right)
        fail(problem);
    // Moves on even after a mismatch, so one wrong call does not make the rest of the sequence
    // fail as well.
    g_step = to;
}

void push_attrib(unsigned int mask)
{
    advance(STEP_NONE, STEP_PUSHED, mask == ALL_ATTRIB_BITS, "the redraw did not start with PushAttrib(GL_ALL_ATTRIB_BITS)");
}

void color4f(float r, float g, float b, float a)
{
    advance(STEP_PUSHED, STEP_COLOURED, r == 1.0f && g == 0.0f && b == 0.0f && a == 1.0f,
            "the colour call is not opaque red after the push");
}

void begin(unsigned int mode)
{
    advance(STEP_COLOURED, STEP_BEGUN, mode == LINE_STRIP, "Begin(GL_LINE_STRIP) is not the third call");
}

void vertex3fv(const float* v)
{
    if (g_step != STEP_BEGUN)
        return fail("a vertex outside Begin/End");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(v);
    const unsigned char* buf = g_record->buf;
    if (!buf || p < buf || p + POSITION_SIZE > buf + g_record->size)
        return fail("a vertex read outside the record's buffer");
    if (p != static_cast<const unsigned char*>(g_record->nodes) + POSITION_OFFSET + NODE_SIZE * g_vertices)
        return fail("a vertex is not the next node's position");
    float xyz[3];
    memcpy(xyz, p, sizeof(xyz));
    g_sink = xyz[0] + xyz[1] + xyz[2];
    g_vertices++;
}

void end()
{
    advance(STEP_BEGUN, STEP_ENDED, true, "End without Begin");
}

void pop_attrib()
{
    advance(STEP_ENDED, STEP_POPPED, true, "PopAttrib is not the call after End");
}

void hook_2d(IGL2DWindow*)
{
}

void hook_3d(IGL3DWindow*)
{
}

} // namespace

void gl_check_install(_VEKQglTable* table)
{
    memset(table, 0, sizeof(*table));
    // Must follow the memset, which would clear it.
    table->m_nSize = sizeof(*table);
    table->m_pfn_qglPushAttrib = push_attrib;
    table->m_pfn_qglColor4f = color4f;
    table->m_pfn_qglBegin = begin;
    table->m_pfn_qglVertex3fv = vertex3fv;
    table->m_pfn_qglEnd = end;
    table->m_pfn_qglPopAttrib = pop_attrib;
    table->m_pfnHookGL2DWindow = hook_2d;
    table->m_pfnUnHookGL2DWindow = hook_2d;
    table->m_pfnHookGL3DWindow = hook_3d;
    table->m_pfnUnHookGL3DWindow = hook_3d;
}

const char* gl_check_redraw(IGL3DWindow* window, const vyr_t& record)
{
    g_record = &record;
    g_step = STEP_NONE;
    g_vertices = 0;
    g_problem = nullptr;
    window->Draw3D();
    if (g_problem)
        return g_problem;
    // Comes before nodecount is dereferenced below. A lone correct PushAttrib raises no problem
    // but leaves STEP_PUSHED, which is caught here.
    if (!record.buf)
        return g_step == STEP_NONE ? nullptr : "an empty record was drawn";
    if (g_step != STEP_POPPED)
        return "the redraw did not end with End and PopAttrib";
    return g_vertices == *record.nodecount ? nullptr : "the redraw did not draw every node once";
}
