#ifndef VEKHOST_VALIDATEOPTIONS_H
#define VEKHOST_VALIDATEOPTIONS_H

#include <regex>
#include <string>
#include <vector>

// What "vekhost validate" was asked to do.
struct CValidateOptions
{
    bool help = false;
    bool list = false;
    bool inProcess = false;
    bool onlyFailed = false;
    int timeoutSeconds = 10;
    std::vector<std::regex> includes;
    std::vector<std::regex> excludes;
    // "-" for standard output; empty for no JSON.
    std::string jsonFile;
    std::vector<std::string> modules;

    // Whether a check is chosen by --include and --exclude.
    bool Chooses(const std::string& name) const;
};

// Parses the arguments after "validate"; false with a one-line reason on a
// usage error.
bool ParseValidateOptions(int argc, char** argv, CValidateOptions& options, std::string& error);

extern const char* const VALIDATE_USAGE;
extern const char* const VALIDATE_HELP;

#endif
