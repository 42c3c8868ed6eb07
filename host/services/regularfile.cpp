/*
 * Uses stat, which follows links; any stat failure passes, not only absence.
 */
#include "regularfile.h"

#include <sys/stat.h>

const char* const NOT_A_REGULAR_FILE = "not a regular file";

bool IsOpenableFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}
