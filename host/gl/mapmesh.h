#ifndef VEKHOST_MAPMESH_H
#define VEKHOST_MAPMESH_H

#include <memory>
#include <string>

#include "scene.h"

// What the importer is asked to do with a map: faces cut into triangles and
// every node's transform applied, so that the meshes come out as one list
// of triangles in the level's own coordinates. The benchmark's bare import
// asks for the same.
extern const unsigned int MAP_IMPORT_FLAGS;

// A corner of a map's triangle: where it is and its face's unit normal in
// signed bytes (127 for 1), which is all the light needs, laid out as one
// array the GL draws from in a single call: 16 bytes a vertex instead of 24.
struct CMapVertex
{
    float position[3];
    signed char normal[4];
};

// The level's geometry, read from a mesh file in any format the Open Asset
// Import Library reads (OBJ, PLY, glTF/GLB, FBX, 3DS...): its triangles,
// three vertices each with the normal of their face (a level's walls are
// flat, and shared vertices would smooth their edges away), and the box
// around them.
class CMapMesh
{
public:
    // Reads the file in place of what was held; false with the library's
    // reason in one line, what was held kept.
    bool Import(const std::string& path, std::string& error);

    bool Empty() const { return mCount == 0; }
    size_t Triangles() const { return mCount / 3; }
    const CMapVertex* Vertices() const { return mVertices.get(); }
    size_t VertexCount() const { return mCount; }
    const CBounds& Bounds() const { return mBounds; }
    // The file it was read from; empty when none is held.
    const std::string& Path() const { return mPath; }

private:
    // Left uninitialised when allocated: every vertex is written once.
    std::unique_ptr<CMapVertex[]> mVertices;
    size_t mCount = 0;
    CBounds mBounds;
    std::string mPath;
};

// Whether the importer takes files of this name by their extension: a
// dropped file that it takes is a map, not a recording.
bool IsMapFileName(const std::string& path);

#endif
