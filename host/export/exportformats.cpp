/*
 * Holds the table of export formats and finds its rows by name or by a file's extension. The table
 * is built on the first call and lives until the process ends, so the row pointers that the
 * lookups return stay valid and may be kept in options and targets.
 */
#include "exportformats.h"

#include <string.h>
#include <strings.h>

const std::vector<CExportFormat>& ExportFormats()
{
    static const std::vector<CExportFormat> formats = {
        {"csv", ".csv", "node, x, y, z, distance along and speed, a line per node", WriteCsv},
        {"json", ".json", "the header's fields and the path's stats", WriteJson},
        {"ply", ".ply", "the nodes as vertices joined by edges", WritePly},
        {"obj", ".obj", "the nodes as vertices and one polyline", WriteObj},
        {"gltf", ".gltf", "a line strip, its data inside the file", WriteGltf},
        {"glb", ".glb", "the same as binary glTF", WriteGlb},
    };
    return formats;
}

const CExportFormat* ExportFormatNamed(const std::string& name)
{
    for (const CExportFormat& format : ExportFormats())
        if (name == format.name)
            return &format;
    return nullptr;
}

const CExportFormat* ExportFormatOfFile(const std::string& path)
{
    for (const CExportFormat& format : ExportFormats())
    {
        size_t length = strlen(format.extension);
        // Strictly longer, so a file named just ".csv" chooses nothing. For "run.CSV" the 4
        // characters from offset 3 are compared, whatever their case.
        if (path.size() > length && strcasecmp(path.c_str() + path.size() - length, format.extension) == 0)
            return &format;
    }
    return nullptr;
}

std::string ExportFormatNames()
{
    const std::vector<CExportFormat>& formats = ExportFormats();
    std::string names;
    for (size_t i = 0; i < formats.size(); i++)
        names += (i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + std::string(formats[i].name);
    return names;
}
