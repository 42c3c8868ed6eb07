/*
 * Turns style words into map styles and back, and draws a map's triangles from one GL buffer,
 * filled or as edges. The first draw that has something to show makes the buffer, and its vertices
 * are uploaded again only after MeshChanged. An import into the mesh must therefore be followed by
 * that call, or the new vertex count would be drawn over the old data.
 */
#include "mapdraw.h"

#define GL_GLEXT_PROTOTYPES
#include "optiontable.h"
#include <GL/gl.h>
#include <stddef.h>

namespace
{

// In the order of EMapStyle, since a word's index is cast to the style.
const char* const STYLE_WORDS[MAP_STYLE_COUNT] = {"shaded", "wireframe", "off"};

// A stone grey that leans warm, so that it stands apart from the blue-grey
// ground grid and from the plugin's red; the edges are lighter, to read on
// the dark background.
const GLfloat SURFACE[4] = {0.62f, 0.58f, 0.52f, 1.0f};
const GLfloat EDGES[4] = {0.66f, 0.68f, 0.72f, 1.0f};
const GLfloat AMBIENT[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const GLfloat DIFFUSE[4] = {0.7f, 0.7f, 0.7f, 1.0f};

// A directional light shining along the camera's view.
void LightFromTheCamera()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // A w of 0 makes this a direction; GL transforms it by the current modelview, so the identity
    // keeps it in eye space.
    const GLfloat towardsTheViewer[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, towardsTheViewer);
    glPopMatrix();
    glLightfv(GL_LIGHT0, GL_AMBIENT, AMBIENT);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, DIFFUSE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, SURFACE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

} // namespace

bool MapStyleByWord(const std::string& word, EMapStyle& style)
{
    for (int i = 0; i < MAP_STYLE_COUNT; i++)
        if (word == STYLE_WORDS[i])
        {
            style = (EMapStyle)i;
            return true;
        }
    return false;
}

std::string MapStyleWords(const char* separator, const char* last)
{
    return JoinWords(std::vector<std::string>(STYLE_WORDS, STYLE_WORDS + MAP_STYLE_COUNT), separator, last);
}

void CMapDrawing::Draw(const CMapMesh& mesh, EMapStyle style)
{
    if (style == MAP_OFF || mesh.Empty())
        return;
    if (!mBuffer)
        glGenBuffers(1, &mBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    if (!mbUploaded)
    {
        glBufferData(GL_ARRAY_BUFFER, mesh.VertexCount() * sizeof(CMapVertex), mesh.Vertices(), GL_STATIC_DRAW);
        mbUploaded = true;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    // With a buffer bound, the pointer is a byte offset into it.
    glVertexPointer(3, GL_FLOAT, sizeof(CMapVertex), (const void*)offsetof(CMapVertex, position));
    if (style == MAP_SHADED)
    {
        LightFromTheCamera();
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_BYTE, sizeof(CMapVertex), (const void*)offsetof(CMapVertex, normal));
        glEnable(GL_POLYGON_OFFSET_FILL);
    }
    else
    {
        glColor4fv(EDGES);
        glLineWidth(1.0f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glEnable(GL_POLYGON_OFFSET_LINE);
    }
    // Positive values push the depth away from the eye, more on steep faces.
    glPolygonOffset(1.0f, 4.0f);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)mesh.VertexCount());
    // glPopAttrib does not restore client arrays, so they are turned off by hand.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
