/*
 * Vets a module configuration path by name, then file type, then size, and puts the first refusal
 * into error.
 */
#include "configfile.h"

#include <sys/stat.h>

#include "services/regularfile.h"

bool CheckConfigFile(const std::string& path, std::string& error)
{
    std::string refusal = "cannot read the module configuration file '" + path + "': ";
    struct stat st;
    if (path == "-")
    {
        error = refusal + "standard input is not read; name a file";
        return false;
    }
    if (!IsOpenableFile(path))
    {
        error = refusal + NOT_A_REGULAR_FILE;
        return false;
    }
    // A failed stat passes, as a missing file must; 8388608 bytes are still accepted, one more is
    // not.
    if (stat(path.c_str(), &st) == 0 && st.st_size > CONFIG_FILE_LIMIT)
    {
        error = refusal + "its " + std::to_string((long long)st.st_size) + " bytes are more than the " +
                std::to_string(CONFIG_FILE_LIMIT) + " vekhost reads";
        return false;
    }
    return true;
}
