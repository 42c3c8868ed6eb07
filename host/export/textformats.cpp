// The formats with a line per node: CSV for spreadsheets and pandas, PLY
// and OBJ for mesh tools.

#include "exportformats.h"

void WriteCsv(CExportSink& out, const CRecordedPath& path)
{
    out.Put("node,x,y,z,distance,speed\n");
    // Speed per second when the recording says its rate, per node when not.
    double seconds = path.SecondsPerNode();
    double along = 0;
    for (size_t i = 0; i < path.strip.count; i++)
    {
        const CDrawnPaths::CPoint& node = path.Node(i);
        double step = i ? StepLength(path.Node(i - 1), node) : 0.0;
        along += step;
        out.Integer((int64_t)i);
        for (float value : node.v)
        {
            out.Char(',');
            out.Number(value);
        }
        out.Char(',');
        out.Number(along);
        out.Char(',');
        out.Number(seconds > 0 ? step / seconds : step);
        out.Char('\n');
    }
}

namespace
{

void PutVertexLine(CExportSink& out, const char* opening, const CDrawnPaths::CPoint& node)
{
    out.Put(opening);
    for (int axis = 0; axis < 3; axis++)
    {
        if (axis)
            out.Char(' ');
        out.Number(node.v[axis]);
    }
    out.Char('\n');
}

} // namespace

void WritePly(CExportSink& out, const CRecordedPath& path)
{
    size_t count = path.strip.count;
    out.Put("ply\nformat ascii 1.0\ncomment a recorded path, written by vekhost export\nelement vertex ");
    out.Integer((int64_t)count);
    out.Put("\nproperty float x\nproperty float y\nproperty float z\nelement edge ");
    out.Integer((int64_t)count - 1);
    out.Put("\nproperty int vertex1\nproperty int vertex2\nend_header\n");
    for (size_t i = 0; i < count; i++)
        PutVertexLine(out, "", path.Node(i));
    for (size_t i = 1; i < count; i++)
    {
        out.Integer((int64_t)i - 1);
        out.Char(' ');
        out.Integer((int64_t)i);
        out.Char('\n');
    }
}

void WriteObj(CExportSink& out, const CRecordedPath& path)
{
    size_t count = path.strip.count;
    out.Put("# a recorded path, written by vekhost export\n");
    for (size_t i = 0; i < count; i++)
        PutVertexLine(out, "v ", path.Node(i));
    // A polyline needs two vertices; a path of one node is a point.
    out.Put(count > 1 ? "l" : "p");
    for (size_t i = 1; i <= count; i++)
    {
        out.Char(' ');
        out.Integer((int64_t)i);
    }
    out.Char('\n');
}
