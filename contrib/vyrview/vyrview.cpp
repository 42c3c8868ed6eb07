#include "vyrview.h"

#include "plugin.h"
#include "vyrformat.h"

namespace
{

// The values of GL_ALL_ATTRIB_BITS and GL_LINE_STRIP in the OpenGL 1.1 headers.
const unsigned int ALL_ATTRIB_BITS = 0x000FFFFF;
const unsigned int LINE_STRIP = 3;

} // namespace

CVyrRender::CVyrRender() : refCount(1), m_pvyr(nullptr)
{
}

CVyrRender::~CVyrRender()
{
}

void CVyrRender::Register(vyr_t* pvyr)
{
    m_pvyr = pvyr;
    g_QglTable.m_pfnHookGL2DWindow(static_cast<IGL2DWindow*>(this));
    g_QglTable.m_pfnHookGL3DWindow(static_cast<IGL3DWindow*>(this));
}

void CVyrRender::IncRef()
{
    refCount++;
}

void CVyrRender::DecRef()
{
    if (--refCount <= 0)
        delete this;
}

void CVyrRender::Draw2D(VIEWTYPE)
{
}

void CVyrRender::Draw3D()
{
    if (!m_pvyr || !m_pvyr->buf)
        return;
    g_QglTable.m_pfn_qglPushAttrib(ALL_ATTRIB_BITS);
    g_QglTable.m_pfn_qglColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    g_QglTable.m_pfn_qglBegin(LINE_STRIP);
    // Taken once: the loop is the whole cost of a redraw of a long recording.
    PFN_QGLVERTEX3FV vertex = g_QglTable.m_pfn_qglVertex3fv;
    const int32_t count = *m_pvyr->nodecount;
    const int32_t stride = m_pvyr->nodesize;
    const unsigned char* position = static_cast<const unsigned char*>(m_pvyr->nodes) + VYR_NODE_OFS_POSITION;
    for (int32_t i = 0; i < count; i++, position += stride)
        vertex(reinterpret_cast<const float*>(position));
    g_QglTable.m_pfn_qglEnd();
    g_QglTable.m_pfn_qglPopAttrib();
}
