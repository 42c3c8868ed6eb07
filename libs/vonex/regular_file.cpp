/*
 * Without a listing to rely on, compares the opened descriptor with an earlier stat by device and
 * inode, so a file swapped in between is closed and refused.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <unistd.h>

int Vnx_OpenRegularFile(const char* path, bool listedRegular, struct stat& opened, bool& notRegular)
{
    notRegular = false;
    struct stat seen;
    if (!listedRegular && stat(path, &seen) != 0)
        return -1;
    // seen is filled in the unlisted case alone, so listedRegular is tested first here and in the
    // comparison after the open.
    notRegular = !listedRegular && !S_ISREG(seen.st_mode);
    if (notRegular)
        return -1;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    bool same = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                (listedRegular || (opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino));
    if (same)
        return fd;
    close(fd);
    notRegular = true;
    return -1;
}
