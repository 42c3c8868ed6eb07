#ifndef VEKHOST_VALIDATEOPTIONS_H
#define VEKHOST_VALIDATEOPTIONS_H

#include <stdint.h>

#include <regex>
#include <string>
#include <vector>

#include "optiontable.h"

// What "vekhost validate" was asked to do.
struct CValidateOptions
{
    bool help = false;
    bool list = false;
    bool inProcess = false;
    bool onlyFailed = false;
    // Warnings fail the run as failures do.
    bool strict = false;
    // The checks run under the AddressSanitizer runtime.
    bool sanitize = false;
    int timeoutSeconds = 10;
    // Checks run at once, each in its own processes.
    int jobs = 1;
    // A plugin call slower than this is warned.
    int slowMs = 100;
    // The first random sequence's seed (fresh when none is given), and how
    // many sequences run.
    bool hasSeed = false;
    uint64_t seed = 0;
    int repeat = 4;
    std::vector<std::regex> includes;
    std::vector<std::regex> excludes;
    std::vector<std::string> skips;
    // "-" for standard output; empty for no JSON.
    std::string jsonFile;
    std::string junitFile;
    std::vector<std::string> modules;
    // The files the checks' file dialogs are answered with (--answer, then
    // --samples' files by name); none: a recording of the validator's own.
    std::vector<std::string> answers;
    // The module configuration file (-c) and the modules loaded beside the
    // one under test (-m), as vekhost takes them.
    std::string configFile;
    std::vector<std::string> companions;

    // Whether a check is chosen by --include, --exclude and --skip.
    bool Chooses(const std::string& name) const;
};

using CValidateOption = COption<CValidateOptions>;

// validate's options, one row each, in the order --help lists them: the
// parser and the help read them.
const std::vector<CValidateOption>& ValidateOptionTable();

// Parses the arguments after "validate"; false with a one-line reason on a
// usage error.
bool ParseValidateOptions(int argc, char** argv, CValidateOptions& options, std::string& error);

extern const char* const VALIDATE_USAGE;
// "vekhost validate --help": the options' rows between the prose.
std::string ValidateHelp();

#endif
