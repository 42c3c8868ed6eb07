#ifndef VEKHOST_EXPORTOPTIONS_H
#define VEKHOST_EXPORTOPTIONS_H

#include <string>
#include <vector>

#include "exportformats.h"

// What "vekhost export" was asked to do.
struct CExportOptions
{
    bool help = false;
    // --format; null: chosen by the output's extension.
    const CExportFormat* format = nullptr;
    // -o; empty: each recording's export is written beside it.
    std::string output;
    std::vector<std::string> recordings;
};

// Parses the arguments after "export"; false with a one-line reason on a
// usage error.
bool ParseExportOptions(int argc, char** argv, CExportOptions& options, std::string& error);

// The file a recording's export goes to, in the format it is written in.
struct CExportTarget
{
    std::string recording;
    std::string output;
    const CExportFormat* format;
};

// Where each recording goes: to -o, or beside the recording with its last
// extension replaced by the format's (run.dat: run.csv); false with the
// usage error when no format is named and -o's extension names none.
bool ExportTargets(const CExportOptions& options, std::vector<CExportTarget>& targets, std::string& error);

extern const char* const EXPORT_USAGE;
// The whole of "vekhost export --help".
std::string ExportHelpText();

#endif
