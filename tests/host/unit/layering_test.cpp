// The host's folders are layers: a file includes headers of its own folder
// and of the folders below it, never of one above it or beside it.

#include <dirent.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// From the bottom up; the front ends share the top layer.
const std::map<std::string, int> LAYERS = {
    {"services", 0}, {"diagnose", 1},    {"gl", 2},     {"session", 3},  {"export", 3},
    {"cli", 4},      {"interactive", 5}, {"window", 5}, {"validate", 5}, {"newplugin", 5},
};

// Lists the .h and .cpp files directly in the folder, without going into subfolders. A folder that
// cannot be opened gives an empty list, which the caller treats as a failure.
std::vector<std::string> SourcesIn(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            std::string name = entry->d_name;
            // The size is tested before the subtraction, which would wrap round on a shorter name
            // and make compare throw.
            if (name.size() > 2 && (name.compare(name.size() - 2, 2, ".h") == 0 ||
                                    (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0)))
                files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    return files;
}

TEST(Layering, NoFolderOfTheHostIncludesOneAboveOrBesideIt)
{
    size_t checked = 0;
    for (const auto& layer : LAYERS)
    {
        std::vector<std::string> files = SourcesIn(std::string(HOST_SOURCE_DIR) + "/" + layer.first);
        // A folder renamed or moved would otherwise pass with nothing examined.
        EXPECT_FALSE(files.empty()) << layer.first;
        for (const std::string& file : files)
        {
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line))
            {
                const std::string opening = "#include \"";
                size_t slash = line.find('/');
                // The opening text has no slash, so the first slash on the line ends the folder's
                // name. In #include "gl/legend.h" it is at 12 and the opening is 10 long, leaving
                // the two letters of gl.
                if (line.compare(0, opening.size(), opening) != 0 || slash == std::string::npos)
                    continue;
                std::string folder = line.substr(opening.size(), slash - opening.size());
                auto included = LAYERS.find(folder);
                if (included == LAYERS.end())
                    continue;
                checked++;
                // Two folders of equal rank, such as session and export, fail the strict
                // comparison, so neither may include the other.
                EXPECT_TRUE(folder == layer.first || included->second < layer.second)
                    << file << " includes " << line.substr(opening.size() - 1);
            }
        }
    }
    // Guards against a pass in which the parsing above matched next to nothing.
    EXPECT_GT(checked, 50u);
}

} // namespace
