#ifndef VEKHOST_MAPMESH_H
#define VEKHOST_MAPMESH_H

#include <string>
#include <vector>

#include "scene.h"

// What the importer is asked to do with a map: faces cut into triangles and
// every node's transform applied, so that the meshes come out as one list
// of triangles in the level's own coordinates. The benchmark's bare import
// asks for the same.
extern const unsigned int MAP_IMPORT_FLAGS;

// A corner of a map's triangle: where it is and its face's normal, laid out
// as one array the GL draws from in a single call.
struct CMapVertex
{
    float position[3];
    float normal[3];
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
    void Clear();

    bool Empty() const { return mVertices.empty(); }
    size_t Triangles() const { return mVertices.size() / 3; }
    const std::vector<CMapVertex>& Vertices() const { return mVertices; }
    const CBounds& Bounds() const { return mBounds; }
    // The file it was read from; empty when none is held.
    const std::string& Path() const { return mPath; }

private:
    std::vector<CMapVertex> mVertices;
    CBounds mBounds;
    std::string mPath;
};

// Whether the importer takes files of this name by their extension: a
// dropped file that it takes is a map, not a recording.
bool IsMapFileName(const std::string& path);

#endif
