/*
 * Compares GL's stack depths before and after a draw and undoes what the draw left open. The
 * constructor notes the depths and Check returns the stacks to them, while CloseAbandonedDraw has
 * no noted depths and goes down to the bottoms. Both end an open glBegin first, because until
 * glEnd the depth queries write nothing and the pops are errors.
 */
#include "glbalance.h"

#include <GL/gl.h>

#include <set>
#include <string>
#include <vector>

#include "services/plugincall.h"
#include "services/terminaltext.h"

namespace
{

// A depth that GL did not write: the query came between glBegin and glEnd.
const GLint UNREAD = -1;

GLint Depth(GLenum which)
{
    // Between glBegin and glEnd the query only sets an error and leaves depth as it was, so UNREAD
    // comes back.
    GLint depth = UNREAD;
    glGetIntegerv(which, &depth);
    return depth;
}

// Pops one matrix stack back to depth; false when nothing was left pushed.
bool PopMatrices(GLenum mode, GLenum which, int depth)
{
    GLint now = Depth(which);
    if (now <= depth)
        return false;
    // glPopMatrix works on the stack of the current matrix mode, so the mode is switched for the
    // pops and then put back.
    GLint current = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &current);
    glMatrixMode(mode);
    for (; now > depth; now--)
        glPopMatrix();
    glMatrixMode((GLenum)current);
    return true;
}

// "a, b and c".
std::string Listed(const std::vector<const char*>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); i++)
        text += std::string(i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

} // namespace

void CloseAbandonedDraw()
{
    if (Depth(GL_MATRIX_MODE) == UNREAD)
        glEnd();
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // GL counts a matrix stack's first matrix, so its bottom is 1; an empty attribute stack is 0.
    PopMatrices(GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, 1);
    PopMatrices(GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, 1);
    for (GLint now = Depth(GL_ATTRIB_STACK_DEPTH); now > 0; now--)
        glPopAttrib();
    // Comes last, as glPopAttrib can bring back a saved matrix mode.
    glMatrixMode(GL_MODELVIEW);
}

CGLBalance::CGLBalance()
    : mModelview(Depth(GL_MODELVIEW_STACK_DEPTH)), mProjection(Depth(GL_PROJECTION_STACK_DEPTH)),
      mAttrib(Depth(GL_ATTRIB_STACK_DEPTH))
{
}

void CGLBalance::Check(const char* view)
{
    std::vector<const char*> left;
    if (Depth(GL_MATRIX_MODE) == UNREAD)
    {
        glEnd();
        left.push_back("a glBegin without its glEnd");
    }
    // The query inside glBegin set an error that is vekhost's, not the
    // plugin's.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    if (PopMatrices(GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, mModelview))
        left.push_back("a modelview glPushMatrix without its glPopMatrix");
    if (PopMatrices(GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, mProjection))
        left.push_back("a projection glPushMatrix without its glPopMatrix");
    if (Depth(GL_ATTRIB_STACK_DEPTH) > mAttrib)
    {
        for (GLint now = Depth(GL_ATTRIB_STACK_DEPTH); now > mAttrib; now--)
            glPopAttrib();
        left.push_back("a glPushAttrib without its glPopAttrib");
    }
    if (left.empty())
        return;
    const char* who;
    const char* what;
    RunningPluginCall(who, what);
    static std::set<std::string> s_warned;
    // One warning per plugin name for the whole run; the closing above is still done each time.
    if (!s_warned.insert(who).second)
        return;
    fflush(stdout);
    PrintfTerminalText(stderr, "vekhost: warning: %s left %s in %s of the %s view; vekhost closed %s\n", who,
                       Listed(left).c_str(), what, view, left.size() == 1 ? "it" : "them");
}
