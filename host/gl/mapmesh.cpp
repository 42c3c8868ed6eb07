#include "mapmesh.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <math.h>

#include "assimpload.h"

const unsigned int MAP_IMPORT_FLAGS = aiProcess_Triangulate | aiProcess_PreTransformVertices;

namespace
{

// The library's reasons may run over several lines; ours is one.
std::string OneLine(const char* text)
{
    std::string line;
    for (const char* c = text; *c; c++)
    {
        bool blank = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
        if (!blank)
            line += *c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line.empty() ? "the library gave no reason" : line;
}

void FaceNormal(const aiVector3D& a, const aiVector3D& b, const aiVector3D& c, float normal[3])
{
    aiVector3D n = (b - a) ^ (c - a);
    float length = n.Length();
    // A degenerate face keeps a zero normal: it is lit by the ambient light alone.
    float scale = length > 0 ? 1 / length : 0;
    normal[0] = n.x * scale;
    normal[1] = n.y * scale;
    normal[2] = n.z * scale;
}

void AddMesh(const aiMesh& mesh, std::vector<CMapVertex>& vertices, CBounds& bounds)
{
    for (unsigned int f = 0; f < mesh.mNumFaces; f++)
    {
        const aiFace& face = mesh.mFaces[f];
        // Points and lines that the triangulation leaves are no surface.
        if (face.mNumIndices != 3)
            continue;
        const aiVector3D* corners[3];
        for (int i = 0; i < 3; i++)
            corners[i] = &mesh.mVertices[face.mIndices[i]];
        float normal[3];
        FaceNormal(*corners[0], *corners[1], *corners[2], normal);
        for (const aiVector3D* p : corners)
        {
            vertices.push_back({{p->x, p->y, p->z}, {normal[0], normal[1], normal[2]}});
            if (IsSceneCoordinate(p->x) && IsSceneCoordinate(p->y) && IsSceneCoordinate(p->z))
                bounds.Add(p->x, p->y, p->z);
        }
    }
}

} // namespace

bool CMapMesh::Import(const std::string& path, std::string& error)
{
    if (!LoadImporter(error))
        return false;
    const aiScene* scene = aiImportFile(path.c_str(), MAP_IMPORT_FLAGS);
    if (!scene)
    {
        error = "cannot read the map '" + path + "': " + OneLine(aiGetErrorString());
        return false;
    }
    size_t triangles = 0;
    for (unsigned int m = 0; m < scene->mNumMeshes; m++)
        triangles += scene->mMeshes[m]->mNumFaces;
    std::vector<CMapVertex> vertices;
    vertices.reserve(triangles * 3);
    CBounds bounds;
    for (unsigned int m = 0; m < scene->mNumMeshes; m++)
        AddMesh(*scene->mMeshes[m], vertices, bounds);
    aiReleaseImport(scene);
    if (vertices.empty())
    {
        error = "cannot read the map '" + path + "': it holds no triangles";
        return false;
    }
    mVertices.swap(vertices);
    mBounds = bounds;
    mPath = path;
    return true;
}

void CMapMesh::Clear()
{
    mVertices.clear();
    mVertices.shrink_to_fit();
    mBounds = CBounds();
    mPath.clear();
}

bool IsMapFileName(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return false;
    std::string error;
    return LoadImporter(error) && aiIsExtensionSupported(path.c_str() + dot) == AI_TRUE;
}
