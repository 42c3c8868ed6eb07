#include "mapsearch.h"

#include <stdio.h>
#include <sys/stat.h>

#include "vyrformat.h"

namespace
{

// The formats a level is most often exported in, the self-contained ones
// first: a folder may hold a map both as a .glb and as the .obj it came from.
const char* const MAP_EXTENSIONS[] = {"glb", "gltf", "obj", "ply", "fbx", "3ds", "dae"};

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string RecordedMapName(const std::string& recording)
{
    FILE* file = fopen(recording.c_str(), "rb");
    if (!file)
        return "";
    char field[VYR_MAPNAME_SIZE];
    bool read = fseek(file, VYR_OFS_MAPNAME, SEEK_SET) == 0 && fread(field, 1, sizeof field, file) == sizeof field;
    fclose(file);
    if (!read)
        return "";
    size_t length = 0;
    while (length < sizeof field && field[length] != '\0')
        length++;
    return std::string(field, length);
}

bool IsPlainMapName(const std::string& name)
{
    if (name.empty() || name == "." || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::string MapExtensionWords()
{
    const size_t count = sizeof MAP_EXTENSIONS / sizeof MAP_EXTENSIONS[0];
    std::string words;
    for (size_t i = 0; i < count; i++)
        words += std::string(i == 0 ? "" : i + 1 == count ? " or ." : ", .") + MAP_EXTENSIONS[i];
    return words;
}

std::string FindMapFile(const std::string& dir, const std::string& name)
{
    std::string folder = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
    for (const char* extension : MAP_EXTENSIONS)
        if (IsFile(folder + name + "." + extension))
            return folder + name + "." + extension;
    return "";
}
