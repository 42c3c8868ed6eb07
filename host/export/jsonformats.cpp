// The formats written as JSON: the header and stats for scripts, and glTF
// (as text with its data inside, or binary) for Blender, ParaView and the
// web's viewers.

#include "exportformats.h"

namespace
{

void PutOptional(CExportSink& out, const std::optional<int32_t>& value)
{
    if (value)
        out.Integer(*value);
    else
        out.Put("null");
}

void PutVector(CExportSink& out, const float* v)
{
    out.Char('[');
    for (int axis = 0; axis < 3; axis++)
    {
        if (axis)
            out.Char(',');
        out.JsonNumber(v[axis]);
    }
    out.Char(']');
}

// The glTF document with its one buffer's "uri" left for the caller: a
// scene of one node whose mesh is a line strip (mode 3) through the nodes.
// The positions stay as recorded; the node turns them from the game's
// Z-up to glTF's Y-up, so that importers stand the path upright.
void PutGltfDocument(CExportSink& out, const CRecordedPath& path, bool withUri)
{
    size_t bytes = path.strip.count * sizeof(CDrawnPaths::CPoint);
    out.Put(
        "{\"asset\":{\"version\":\"2.0\",\"generator\":\"vekhost export\"},\"scene\":0,"
        "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,\"name\":");
    out.JsonString(path.mapname);
    out.Put(
        ",\"rotation\":[-0.70710677,0,0,0.70710677]}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"mode\":3}]}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":");
    out.Integer((int64_t)path.strip.count);
    out.Put(",\"type\":\"VEC3\",\"min\":");
    PutVector(out, path.stats.mins);
    out.Put(",\"max\":");
    PutVector(out, path.stats.maxs);
    out.Put("}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":");
    out.Integer((int64_t)bytes);
    out.Put(",\"target\":34962}],\"buffers\":[{\"byteLength\":");
    out.Integer((int64_t)bytes);
    out.Put(withUri ? ",\"uri\":\"data:application/octet-stream;base64," : "}]}");
}

void PutBase64(CExportSink& out, const unsigned char* data, size_t size)
{
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < size; i += 3)
    {
        uint32_t n = (uint32_t)data[i] << 16;
        if (i + 1 < size)
            n |= (uint32_t)data[i + 1] << 8;
        if (i + 2 < size)
            n |= data[i + 2];
        out.Char(DIGITS[n >> 18]);
        out.Char(DIGITS[(n >> 12) & 63]);
        out.Char(i + 1 < size ? DIGITS[(n >> 6) & 63] : '=');
        out.Char(i + 2 < size ? DIGITS[n & 63] : '=');
    }
}

const unsigned char* PositionBytes(const CRecordedPath& path)
{
    return reinterpret_cast<const unsigned char*>(path.nodes.Vertices().data() + path.strip.first);
}

void PutWord(CExportSink& out, uint32_t word)
{
    // Little-endian, as the recordings are read in place on such a host.
    out.Bytes(&word, sizeof word);
}

} // namespace

void WriteJson(CExportSink& out, const CRecordedPath& path)
{
    out.Put("{\n  \"layout\": ");
    out.JsonString(path.layout);
    out.Put(",\n  \"header\": {\n    \"version\": ");
    out.Integer(path.version);
    out.Put(",\n    \"mapname\": ");
    out.JsonString(path.mapname);
    out.Put(",\n    \"gravity\": ");
    out.Integer(path.gravity);
    out.Put(",\n    \"pmove_fixed\": ");
    PutOptional(out, path.pmoveFixed);
    out.Put(",\n    \"pmove_msec\": ");
    PutOptional(out, path.pmoveMsec);
    out.Put(",\n    \"gravity2\": ");
    PutOptional(out, path.gravity2);
    out.Put(",\n    \"nodecount\": ");
    out.Integer(path.nodecount);
    out.Put("\n  },\n  \"stats\": {\n    \"vertices\": ");
    out.Integer((int64_t)path.stats.vertices);
    out.Put(",\n    \"length\": ");
    out.JsonNumber(path.stats.length);
    out.Put(",\n    \"min\": ");
    PutVector(out, path.stats.mins);
    out.Put(",\n    \"max\": ");
    PutVector(out, path.stats.maxs);
    out.Put("\n  }\n}\n");
}

void WriteGltf(CExportSink& out, const CRecordedPath& path)
{
    PutGltfDocument(out, path, true);
    PutBase64(out, PositionBytes(path), path.strip.count * sizeof(CDrawnPaths::CPoint));
    out.Put("\"}]}\n");
}

void WriteGlb(CExportSink& out, const CRecordedPath& path)
{
    // The document is small: it is made first, for its length, then the
    // file is its header, the document padded with blanks and the
    // positions, each chunk a multiple of four bytes long.
    CExportSink documentSink(nullptr);
    PutGltfDocument(documentSink, path, false);
    std::string document = documentSink.Collected();
    document.resize((document.size() + 3) & ~(size_t)3, ' ');
    uint32_t binary = (uint32_t)(path.strip.count * sizeof(CDrawnPaths::CPoint));
    PutWord(out, 0x46546C67);
    PutWord(out, 2);
    PutWord(out, (uint32_t)(12 + 8 + document.size() + 8 + binary));
    PutWord(out, (uint32_t)document.size());
    PutWord(out, 0x4E4F534A);
    out.Put(document);
    PutWord(out, binary);
    PutWord(out, 0x004E4942);
    out.Bytes(PositionBytes(path), binary);
}
