/*
 * Runs the export command: its words are parsed into options, the options become one target per
 * recording, and the targets are then read and written in turn. What counts as a usage error is
 * found before the first export begins, so status 2 means that no recording was exported. A later
 * failure concerns one recording: it is printed, turns the status to 1 and lets the loop go on.
 */
#include "exportcommand.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

#include "exportoptions.h"
#include "gl/pngwriter.h"
#include "services/terminaltext.h"

namespace
{

int UsageError(const std::string& error)
{
    PrintfTerminalText(stderr, "vekhost export: %s\n", error.c_str());
    fputs(EXPORT_USAGE, stderr);
    return 2;
}

// Whether two names lead to one file, which an export would overwrite.
bool SameFile(const std::string& a, const std::string& b)
{
    // An output that does not exist yet fails stat and so counts as different. Device and inode
    // together also catch a symlink or a hard link to the recording.
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Export(const CExportTarget& target, std::string& error)
{
    CRecordedPath path;
    if (!ReadRecordedPath(target.recording, path, error))
        return false;
    return WriteFileAside(
        target.output,
        [&](FILE* file, int& failure) {
            {
                // The inner block destroys the sink before ferror is asked, so that whatever its
                // destructor still writes is judged too.
                CExportSink sink(file);
                target.format->write(sink, path);
            }
            failure = ferror(file) ? errno : 0;
            return failure == 0;
        },
        error);
}

} // namespace

int RunExport(int argc, char** argv)
{
    CExportOptions options;
    std::string error;
    if (!ParseExportOptions(argc, argv, options, error))
        return UsageError(error);
    if (options.help)
    {
        fputs(ExportHelpText().c_str(), stdout);
        return 0;
    }
    std::vector<CExportTarget> targets;
    if (!ExportTargets(options, targets, error))
        return UsageError(error);
    // Every output's place is judged before any is written.
    for (const CExportTarget& target : targets)
    {
        if (SameFile(target.recording, target.output))
            return UsageError("'" + target.output + "' is the recording itself: name another output");
        if (!CanWriteFile(target.output, error))
            return UsageError(error);
    }
    int status = 0;
    for (const CExportTarget& target : targets)
    {
        if (Export(target, error))
            continue;
        PrintfTerminalText(stderr, "vekhost export: %s\n", error.c_str());
        status = 1;
    }
    return status;
}
