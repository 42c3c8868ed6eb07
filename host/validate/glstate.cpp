/*
 * Takes a snapshot of the GL state that windows share, words the differences between two
 * snapshots, and sets a snapshot back. The three functions rely on the same tables, whose order
 * gives the meaning of each index in a CGLState. They need a current GL context and must not run
 * between glBegin and glEnd, except the comparison, which makes no GL call.
 */
#include "glstate.h"

#include <GL/gl.h>
#include <stdio.h>
#include <string.h>

#include "gl/glenums.h"

namespace
{

// The capabilities a window may switch on or off for its own drawing, and
// must set back.
const GLenum CAPABILITIES[] = {GL_BLEND,          GL_DEPTH_TEST,   GL_CULL_FACE,    GL_TEXTURE_2D,
                               GL_LIGHTING,       GL_FOG,          GL_ALPHA_TEST,   GL_LINE_STIPPLE,
                               GL_LINE_SMOOTH,    GL_POINT_SMOOTH, GL_SCISSOR_TEST, GL_POLYGON_OFFSET_FILL,
                               GL_COLOR_MATERIAL, GL_NORMALIZE,    GL_TEXTURE_1D};
// Taken from the table, so a capability added there is read, compared and restored without another
// change.
const size_t CAPABILITY_COUNT = sizeof CAPABILITIES / sizeof CAPABILITIES[0];

// The three tables and CGLState::matrices run in parallel: index 1 is the projection matrix in
// each.
const GLenum MATRIX_MODES[3] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
const GLenum MATRIX_QUERIES[3] = {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX};
const char* const MATRIX_NAMES[3] = {"modelview", "projection", "texture"};

std::string Name(GLenum value)
{
    const char* name = GLEnumName(value);
    return name ? name : std::to_string(value);
}

// Blend factors have a lookup of their own because GL_ZERO and GL_ONE are 0 and 1, values that
// other GL names such as GL_POINTS and GL_LINES share.
std::string Factor(int value)
{
    const char* name = GLBlendFactorName((unsigned)value);
    return name ? name : std::to_string(value);
}

std::string Number(float value)
{
    // "%g" writes 5 as "5", where std::to_string would give "5.000000". Its six significant digits
    // fit the buffer with room to spare.
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

int Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

float Float(GLenum name)
{
    GLfloat value = 0;
    glGetFloatv(name, &value);
    return value;
}

} // namespace

// Only queries, so taking a snapshot changes none of the state in it. The matrices are the tops of
// their stacks, so two snapshots compare well only at the same stack depths.
CGLState TakeGLState()
{
    CGLState state;
    state.lineWidth = Float(GL_LINE_WIDTH);
    state.matrixMode = Integer(GL_MATRIX_MODE);
    for (int i = 0; i < 3; i++)
        glGetFloatv(MATRIX_QUERIES[i], state.matrices[i]);
    // One entry per capability in table order; the other two functions index it the same way.
    for (GLenum capability : CAPABILITIES)
        state.enabled.push_back(glIsEnabled(capability) == GL_TRUE);
    state.blend[0] = Integer(GL_BLEND_SRC);
    state.blend[1] = Integer(GL_BLEND_DST);
    state.depthFunc = Integer(GL_DEPTH_FUNC);
    state.depthMask = Integer(GL_DEPTH_WRITEMASK);
    return state;
}

// Both snapshots must come from TakeGLState: a default CGLState has an empty enabled list, which
// the loop below would read past.
std::vector<std::string> GLStateChanges(const CGLState& before, const CGLState& after)
{
    std::vector<std::string> changes;
    if (after.lineWidth != before.lineWidth)
        changes.push_back("left the line width at " + Number(after.lineWidth) + " (was " + Number(before.lineWidth) +
                          ")");
    if (after.matrixMode != before.matrixMode)
        changes.push_back("left the matrix mode " + Name((GLenum)after.matrixMode) + " (was " +
                          Name((GLenum)before.matrixMode) + ")");
    // Compared bit for bit, with no tolerance: a matrix scaled and scaled back counts as changed
    // if rounding left a last digit different.
    for (int i = 0; i < 3; i++)
        if (memcmp(after.matrices[i], before.matrices[i], sizeof after.matrices[i]) != 0)
            changes.push_back(std::string("changed the ") + MATRIX_NAMES[i] + " matrix");
    for (size_t i = 0; i < CAPABILITY_COUNT; i++)
        if (after.enabled[i] != before.enabled[i])
            changes.push_back("left " + Name(CAPABILITIES[i]) + (after.enabled[i] ? " enabled" : " disabled"));
    // One text for the pair, as glBlendFunc sets both factors together.
    if (after.blend[0] != before.blend[0] || after.blend[1] != before.blend[1])
        changes.push_back("left the blend function " + Factor(after.blend[0]) + ", " + Factor(after.blend[1]) +
                          " (was " + Factor(before.blend[0]) + ", " + Factor(before.blend[1]) + ")");
    if (after.depthFunc != before.depthFunc)
        changes.push_back("left the depth function " + Name((GLenum)after.depthFunc) + " (was " +
                          Name((GLenum)before.depthFunc) + ")");
    // With only two settings, the new one tells the old.
    if (after.depthMask != before.depthMask)
        changes.push_back(std::string("left depth writes ") + (after.depthMask ? "on" : "off"));
    return changes;
}

// Writes every value whether it changed or not. glLoadMatrixf replaces only the top of a stack, so
// extra pushes must be popped before this is called.
void RestoreGLState(const CGLState& state)
{
    glLineWidth(state.lineWidth);
    for (int i = 0; i < 3; i++)
    {
        glMatrixMode(MATRIX_MODES[i]);
        glLoadMatrixf(state.matrices[i]);
    }
    // Picks the function by the saved flag and calls it with the capability.
    for (size_t i = 0; i < CAPABILITY_COUNT; i++)
        (state.enabled[i] ? glEnable : glDisable)(CAPABILITIES[i]);
    glBlendFunc((GLenum)state.blend[0], (GLenum)state.blend[1]);
    glDepthFunc((GLenum)state.depthFunc);
    glDepthMask((GLboolean)state.depthMask);
    // Last, because the matrix loop above leaves the mode at GL_TEXTURE.
    glMatrixMode((GLenum)state.matrixMode);
}
