// A plugin with a file format of its own: "Open..." asks the host's file
// dialog for a points file (a point a line: three numbers; '#' starts a
// comment), reads it, and the 3D view draws the points joined in order.

#include <stdio.h>
#include <string.h>

#include <vector>

#include "vonex_plugin.h"

namespace
{

_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;

const unsigned int GL_LINE_STRIP = 3;

// The file dialog offers the types registered under this key.
const char FILE_TYPE_KEY[] = "points";
std::vector<float> g_points;

// Reads path into points, three floats a point; false, with one console line,
// when the file cannot be opened or a line is not a point.
bool ReadPoints(const char* path, std::vector<float>& points)
{
    FILE* file = fopen(path, "r");
    if (!file)
    {
        g_FuncTable.m_pfnSysPrintf("points: cannot open %s\n", path);
        return false;
    }
    char line[256];
    bool ok = true;
    for (int number = 1; ok && fgets(line, sizeof line, file); number++)
    {
        float x, y, z;
        char rest;
        if (line[strspn(line, " \t\r\n")] == '#' || line[strspn(line, " \t\r\n")] == '\0')
            continue;
        if (sscanf(line, "%f %f %f %c", &x, &y, &z, &rest) == 3)
            points.insert(points.end(), {x, y, z});
        else
        {
            g_FuncTable.m_pfnSysPrintf("points: %s:%d is not a point\n", path, number);
            ok = false;
        }
    }
    fclose(file);
    return ok;
}

void Open()
{
    const char* path = g_FuncTable.m_pfnFileDialog(nullptr, 1, "Open points", nullptr, FILE_TYPE_KEY);
    if (!path)
        return;
    // The dialog's text is the host's until the next dialog: read it now.
    std::vector<float> points;
    if (!ReadPoints(path, points))
        return;
    g_points.swap(points);
    g_FuncTable.m_pfnSysPrintf("points: %zu points from %s\n", g_points.size() / 3, path);
}

class CPointsWindow : public IGL3DWindow
{
public:
    void IncRef() override {}
    void DecRef() override {}
    void Draw3D() override
    {
        if (g_points.empty())
            return;
        g_QglTable.m_pfn_qglColor3f(0, 0.5f, 1);
        g_QglTable.m_pfn_qglBegin(GL_LINE_STRIP);
        for (size_t i = 0; i < g_points.size(); i += 3)
            g_QglTable.m_pfn_qglVertex3fv(&g_points[i]);
        g_QglTable.m_pfn_qglEnd();
    }
};

CPointsWindow g_window;

const char* PointsInit(void*, void*)
{
    // The registry keeps the pointers: the texts are constants.
    g_FuncTable.m_pfnGetFileTypeRegistry()->RegisterFileType(FILE_TYPE_KEY, filetype_t("points files", "*.pts"));
    g_QglTable.m_pfnHookGL3DWindow(&g_window);
    return "points";
}

const char* PointsName()
{
    return "points";
}

const char* PointsCommands()
{
    return "Open...";
}

void PointsDispatch(const char* command, vec_t*, vec_t*, bool)
{
    if (strcmp(command, "Open...") == 0)
        Open();
}

CVonexPluginClient g_Client("points", "points plugin 1.0", &g_FuncTable, &g_QglTable, PointsInit, PointsName,
                            PointsCommands, PointsDispatch);

} // namespace

VONEX_PLUGIN_ENTRY(g_Client)
