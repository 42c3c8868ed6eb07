#include "privatefolder.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "signalcleanup.h"
#include "vyrrecord.h"

namespace
{

bool WriteGarbage(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // Not a recording in any layout: no header a loader would accept.
    for (int i = 0; i < 300; i++)
        fputc((i * 37 + 11) & 0xff, file);
    return fclose(file) == 0;
}

vyrrecord_t ValidRecording()
{
    vyrrecord_t record;
    record.layout = VYR_V3_FIXED;
    for (int i = 0; i < 8; i++)
        record.positions.push_back({(float)(i * 32), (float)(i % 2 ? 64 : -64), 24.0f});
    return record;
}

} // namespace

void MakeTemporaryFolderAbsolute()
{
    const char* tmp = getenv("TMPDIR");
    char real[PATH_MAX];
    if (tmp && *tmp && *tmp != '/' && realpath(tmp, real))
        setenv("TMPDIR", real, 1);
}

CPrivateFolder::~CPrivateFolder()
{
    if (mRoot.empty())
        return;
    for (const std::string* file : {&mFiles.recording, &mFiles.garbage})
        unlink(file->c_str());
    rmdir(mRoot.c_str());
    SetLeftoverFolder("");
}

bool CPrivateFolder::Make(const std::string& modulePath, std::string& error)
{
    char target[PATH_MAX];
    if (!realpath(modulePath.c_str(), target))
    {
        error = "cannot read '" + modulePath + "': " + strerror(errno);
        return false;
    }
    const char* tmp = getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/vekhost-validate-XXXXXX";
    if (!mkdtemp(&root[0]))
    {
        error = "cannot make a temporary folder: " + std::string(strerror(errno));
        return false;
    }
    mRoot = root;
    SetLeftoverFolder(mRoot);
    mFiles.modulePath = modulePath;
    mFiles.loadPath = target;
    mFiles.dataFolder = root;
    mFiles.recording = root + "/trail.vyr_3.dat";
    mFiles.garbage = root + "/garbage.vyr_3.dat";
    if (!vyr_record_write(ValidRecording(), mFiles.recording.c_str()) || !WriteGarbage(mFiles.garbage))
    {
        error = "cannot prepare the files in " + root + ": " + strerror(errno);
        return false;
    }
    return true;
}
