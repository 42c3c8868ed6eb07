#include "mapsearch.h"

#include <sys/stat.h>

#include <iterator>
#include <vector>

#include "optiontable.h"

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
    return JoinWords(std::vector<std::string>(std::begin(MAP_EXTENSIONS), std::end(MAP_EXTENSIONS)), ", .", " or .");
}

std::string FindMapFile(const std::string& dir, const std::string& name)
{
    std::string folder = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
    for (const char* extension : MAP_EXTENSIONS)
        if (IsFile(folder + name + "." + extension))
            return folder + name + "." + extension;
    return "";
}
