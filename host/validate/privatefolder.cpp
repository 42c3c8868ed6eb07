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

bool CopyFile(const std::string& from, const std::string& to)
{
    FILE* in = fopen(from.c_str(), "rb");
    if (!in)
        return false;
    FILE* out = fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char buffer[65536];
    for (size_t got; ok && (got = fread(buffer, 1, sizeof buffer, in)) > 0;)
        ok = fwrite(buffer, 1, got, out) == got;
    ok = ok && !ferror(in);
    fclose(in);
    return out && fclose(out) == 0 && ok;
}

// The name a file goes by in the folder: numbered, so that two files of
// one name from two folders stay apart, and ending as the user's does,
// since a plugin may tell its file types by their extension.
std::string CopyName(const std::string& root, size_t number, const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return root + "/answer-" + std::to_string(number) + "-" +
           (slash == std::string::npos ? path : path.substr(slash + 1));
}

// A real path, or the path as given when it has none (the server reports
// a missing file as it does in vekhost).
std::string RealPath(const std::string& path)
{
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : path;
}

vyrrecord_t ValidRecording()
{
    vyrrecord_t record;
    // Eight points in a zigzag: (0, -64, 24), (32, 64, 24), up to x = 224.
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
    unlink(mFiles.recording.c_str());
    for (const CDialogAnswer& answer : mFiles.answers)
        unlink(answer.file.c_str());
    rmdir(mRoot.c_str());
    SetLeftoverFolder("");
}

bool CPrivateFolder::Make(const std::string& modulePath, const CModuleInputs& inputs, std::string& error)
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
    mFiles.inputs = inputs;
    if (!inputs.configFile.empty())
        mFiles.configPath = RealPath(inputs.configFile);
    for (const std::string& companion : inputs.companions)
        mFiles.companionPaths.push_back(RealPath(companion));
    if (inputs.answers.empty())
        mFiles.answers.push_back({mFiles.recording, " (with a recording chosen)", true});
    for (const std::string& answer : inputs.answers)
    {
        mFiles.answers.push_back(
            {CopyName(root, mFiles.answers.size() + 1, answer), " (with '" + answer + "' chosen)", true});
        if (!CopyFile(answer, mFiles.answers.back().file))
        {
            error = "cannot copy '" + answer + "' into " + root + ": " + strerror(errno);
            return false;
        }
    }
    mFiles.answers.push_back({mFiles.garbage, " (with a file of garbage chosen)", false});
    // The recording is written only when it answers the dialog.
    bool recorded = !inputs.answers.empty() || vyr_record_write(ValidRecording(), mFiles.recording.c_str());
    if (!recorded || !WriteGarbage(mFiles.garbage))
    {
        error = "cannot prepare the files in " + root + ": " + strerror(errno);
        return false;
    }
    return true;
}
