#include "mapmesh.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <vector>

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

// The face's unit normal in signed bytes; a degenerate face keeps a zero
// normal, lit by the ambient light alone.
void FaceNormal(const aiVector3D& a, const aiVector3D& b, const aiVector3D& c, signed char normal[4])
{
    aiVector3D n = (b - a) ^ (c - a);
    float length = n.Length();
    float scale = length > 0 ? 127 / length : 0;
    normal[0] = (signed char)lrintf(n.x * scale);
    normal[1] = (signed char)lrintf(n.y * scale);
    normal[2] = (signed char)lrintf(n.z * scale);
    normal[3] = 0;
}

// The box around the usable corners, grown a corner at a time in registers.
struct CBox
{
    float lo[3] = {INFINITY, INFINITY, INFINITY};
    float hi[3] = {-INFINITY, -INFINITY, -INFINITY};

    void Add(const aiVector3D& p)
    {
        if (!IsSceneCoordinate(p.x) || !IsSceneCoordinate(p.y) || !IsSceneCoordinate(p.z))
            return;
        const float v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; i++)
        {
            lo[i] = v[i] < lo[i] ? v[i] : lo[i];
            hi[i] = v[i] > hi[i] ? v[i] : hi[i];
        }
    }
};

// A run of one mesh's faces, which one thread copies into its place in the
// array: a large map's copy is mostly waiting for memory, which several
// threads do at once.
struct CFaceRun
{
    const aiMesh* mesh;
    unsigned int first;
    unsigned int end;
    // Where its first corner goes, and the box around its corners.
    size_t out;
    CBox box;
};

const unsigned int RUN_FACES = 1 << 16;
const unsigned int MAX_THREADS = 8;

bool IsTriangle(const aiFace& face)
{
    // Points and lines that the triangulation leaves are no surface.
    return face.mNumIndices == 3;
}

// The runs of every mesh, each placed after the triangles of those before;
// the number of triangles in all.
std::vector<CFaceRun> SplitFaces(const aiScene& scene, size_t& triangles)
{
    std::vector<CFaceRun> runs;
    triangles = 0;
    for (unsigned int m = 0; m < scene.mNumMeshes; m++)
    {
        const aiMesh* mesh = scene.mMeshes[m];
        for (unsigned int first = 0; first < mesh->mNumFaces; first += RUN_FACES)
        {
            unsigned int end = mesh->mNumFaces - first > RUN_FACES ? first + RUN_FACES : mesh->mNumFaces;
            runs.push_back({mesh, first, end, triangles * 3, CBox()});
            for (unsigned int f = first; f < end; f++)
                triangles += IsTriangle(mesh->mFaces[f]);
        }
    }
    return runs;
}

void CopyRun(CFaceRun& run, CMapVertex* vertices)
{
    const aiMesh& mesh = *run.mesh;
    CMapVertex* out = vertices + run.out;
    for (unsigned int f = run.first; f < run.end; f++)
    {
        const aiFace& face = mesh.mFaces[f];
        if (!IsTriangle(face))
            continue;
        const aiVector3D& a = mesh.mVertices[face.mIndices[0]];
        const aiVector3D& b = mesh.mVertices[face.mIndices[1]];
        const aiVector3D& c = mesh.mVertices[face.mIndices[2]];
        signed char normal[4];
        FaceNormal(a, b, c, normal);
        for (const aiVector3D* p : {&a, &b, &c})
        {
            *out++ = {{p->x, p->y, p->z}, {normal[0], normal[1], normal[2], 0}};
            run.box.Add(*p);
        }
    }
}

// Copies every run, on as many threads as there are cores (at most
// MAX_THREADS), this one among them.
void CopyRuns(std::vector<CFaceRun>& runs, CMapVertex* vertices)
{
    std::atomic<size_t> next(0);
    auto work = [&runs, &next, vertices] {
        for (size_t i; (i = next++) < runs.size();)
            CopyRun(runs[i], vertices);
    };
    size_t helpers = std::min<size_t>(std::min(std::thread::hardware_concurrency(), MAX_THREADS), runs.size());
    std::vector<std::thread> threads;
    for (size_t i = 1; i < helpers; i++)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}

// Whether a file that opens as PLY has no end to its header in its first
// 64 KiB: assimp's PLY reader loops for ever on such a header (a file cut
// short after its element lines), so it is refused before assimp sees it.
bool UnendedPlyHeader(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string head(65536, '\0');
    head.resize(fread(&head[0], 1, head.size(), f));
    fclose(f);
    bool ply = head.compare(0, 4, "ply\n") == 0 || head.compare(0, 5, "ply\r\n") == 0;
    return ply && head.find("end_header") == std::string::npos;
}

} // namespace

bool CMapMesh::Import(const std::string& path, std::string& error)
{
    if (!LoadImporter(error))
        return false;
    if (UnendedPlyHeader(path))
    {
        error = "cannot read the map '" + path + "': its PLY header has no end_header line";
        return false;
    }
    const aiScene* scene = aiImportFile(path.c_str(), MAP_IMPORT_FLAGS);
    if (!scene)
    {
        error = "cannot read the map '" + path + "': " + OneLine(aiGetErrorString());
        return false;
    }
    size_t triangles;
    std::vector<CFaceRun> runs = SplitFaces(*scene, triangles);
    if (triangles == 0)
    {
        aiReleaseImport(scene);
        error = "cannot read the map '" + path + "': it holds no triangles";
        return false;
    }
    std::unique_ptr<CMapVertex[]> vertices(new (std::nothrow) CMapVertex[triangles * 3]);
    if (!vertices)
    {
        aiReleaseImport(scene);
        error =
            "cannot read the map '" + path + "': no memory left for its " + std::to_string(triangles) + " triangles";
        return false;
    }
    CopyRuns(runs, vertices.get());
    aiReleaseImport(scene);
    CBox box;
    for (const CFaceRun& run : runs)
        for (int i = 0; i < 3; i++)
        {
            box.lo[i] = std::min(box.lo[i], run.box.lo[i]);
            box.hi[i] = std::max(box.hi[i], run.box.hi[i]);
        }
    mVertices = std::move(vertices);
    mCount = triangles * 3;
    mBounds = CBounds();
    if (box.lo[0] <= box.hi[0])
    {
        mBounds.Add(box.lo[0], box.lo[1], box.lo[2]);
        mBounds.Add(box.hi[0], box.hi[1], box.hi[2]);
    }
    mPath = path;
    return true;
}

bool IsMapFileName(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return false;
    std::string error;
    return LoadImporter(error) && aiIsExtensionSupported(path.c_str() + dot) == AI_TRUE;
}
