#ifndef VEKHOST_OPTIONS_H
#define VEKHOST_OPTIONS_H

#include <map>
#include <string>
#include <vector>

#include "actions.h"
#include "gl/camera.h"

// Everything the command line says.
struct CHostOptions
{
    bool help = false;
    std::vector<std::string> modulePaths;
    std::string configFile;
    std::string pluginName;
    std::string renderFile;
    int width = 1024;
    int height = 768;
    bool hasCamera = false;
    CCameraPose camera;
    bool glTrace = false;
    std::map<std::string, std::string> keys;
    bool fileTypes = false;
    bool quiet = false;
    bool verbose = false;
    bool keepLoaded = false;
    bool allowUntrustedModules = false;
    bool version = false;
    // vekhost view: load the file again when it changes; the frame time.
    bool watch = false;
    bool fps = false;
    std::vector<CHostAction> actions;
};

// Parses argv[1..argc-1]. On a usage error returns false with a one-line
// reason in error.
bool ParseOptions(int argc, char** argv, CHostOptions& options, std::string& error);

// The helpers behind --size and --camera, exposed for their own checks.
bool ParseSize(const std::string& text, int& width, int& height);
bool ParseCamera(const std::string& text, CCameraPose& pose);

// The one-line usage shown after a usage error.
extern const char* const VEKHOST_USAGE;

// What --version prints: vekhost's version and the module interface version.
extern const char* const VEKHOST_VERSION_TEXT;

// The whole of --help.
extern const char* const VEKHOST_HELP;

#endif
