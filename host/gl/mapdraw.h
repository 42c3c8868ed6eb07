#ifndef VEKHOST_MAPDRAW_H
#define VEKHOST_MAPDRAW_H

#include <string>

#include "mapmesh.h"

// How the map is drawn under the paths, in the order its key cycles through.
enum EMapStyle
{
    MAP_SHADED,
    MAP_WIREFRAME,
    MAP_OFF,
    MAP_STYLE_COUNT
};

// The style --map-style names with a word; false when no style has it.
bool MapStyleByWord(const std::string& word, EMapStyle& style);
// "shaded|wireframe|off", with these separators.
std::string MapStyleWords(const char* separator, const char* last);

// A map's triangles in a GL buffer, drawn in one call: lit from the camera
// (both sides of a face, since a level is seen from inside as well as from
// outside), or as the edges of its triangles. It writes depth, so that the
// paths drawn after it pass behind its walls; and lies a little behind its
// own depth, so that a path along a floor stays over it.
class CMapDrawing
{
public:
    CMapDrawing() = default;
    CMapDrawing(const CMapDrawing&) = delete;
    CMapDrawing& operator=(const CMapDrawing&) = delete;

    // The mesh changed: its buffer is filled again at the next draw.
    void MeshChanged() { mbUploaded = false; }
    // Draws in the current camera; a GL context must be current.
    void Draw(const CMapMesh& mesh, EMapStyle style);

private:
    unsigned int mBuffer = 0;
    bool mbUploaded = false;
};

#endif
