#ifndef VEKHOST_OPTIONS_H
#define VEKHOST_OPTIONS_H

#include <map>
#include <string>
#include <vector>

#include "actions.h"
#include "gl/camera.h"
#include "gl/camerapresets.h"
#include "gl/viewsettings.h"
#include "optiontable.h"

// Everything the command line says.
struct CHostOptions
{
    bool help = false;
    std::vector<std::string> modulePaths;
    std::string configFile;
    std::string pluginName;
    std::string renderFile;
    // What the views start with (--size, --camera, --no-marks, --mark,
    // --exact-lines, --heatmap, --heatmap-cell, --colour, --map-style,
    // --see-through): the session hands it to the views as it is.
    CViewSettings view;
    // -o writes a picture even when nothing was drawn.
    bool allowEmpty = false;
    bool compare = false;
    // --rate HZ: nodes a second to play a recording back at when its header
    // fixes no time a node.
    double rate = 125;
    // --animate OUT: after the actions, the playback written headless, with
    // --animate-fps frames a second over --animate-seconds (0: the whole
    // path at the recorded rate).
    std::string animateFile;
    int animateFps = 30;
    double animateSeconds = 0;
    // --map FILE: the level's mesh under the paths; --maps DIR: where the
    // mesh a recording names is looked up when no FILE is given.
    std::string mapFile;
    std::string mapsDir;
    // --layer NAME: the layer measure is about; empty for the plugins' own.
    std::string layer;
    bool glTrace = false;
    std::map<std::string, std::string> keys;
    bool fileTypes = false;
    bool quiet = false;
    bool noConsole = false;
    bool verbose = false;
    bool keepLoaded = false;
    bool allowUntrustedModules = false;
    // --timeout SECONDS: the most any plugin entry may run, 0 for no limit;
    // -1 when not given, for the defaults (see DEFAULT_DRAW_TIMEOUT).
    int timeout = -1;
    bool version = false;
    // vekhost view: load the file again when it changes; the frame time.
    bool watch = false;
    bool fps = false;
    // vekhost view: start the modules again when a module file is rebuilt.
    bool reload = false;
    // An option that only the view takes was given.
    bool viewOnlyGiven = false;
    std::vector<CHostAction> actions;
};

// Where an option of vekhost may be given: the plain run, its view window.
enum EHostScope : unsigned
{
    SCOPE_RUN = 1,
    SCOPE_VIEW = 2
};

typedef COption<CHostOptions> CHostOption;

// Without --timeout, a plugin's Draw3D or Draw2D may run this many seconds
// (a frame that takes longer is a plugin that hangs), and its other entries
// as long as they need: a command may read a large file, or wait for the
// window's file prompt.
const int DEFAULT_DRAW_TIMEOUT = 60;
// The largest --timeout: a day.
const int MAX_TIMEOUT = 86400;

// The largest --rate, --animate-fps and --animate-seconds: a node a
// microsecond, a frame a millisecond, a day.
const double MAX_RATE = 1000000;
const int MAX_ANIMATE_FPS = 1000;
const double MAX_ANIMATE_SECONDS = 86400;

// vekhost's subcommands, each the first word of its command line.
enum ESubcommand
{
    SUBCOMMAND_NONE,
    SUBCOMMAND_VIEW,
    SUBCOMMAND_NEW_PLUGIN,
    SUBCOMMAND_VALIDATE,
    SUBCOMMAND_EXPORT
};

struct CSubcommandDef
{
    ESubcommand kind;
    const char* word;
    // What follows the word in the help's usage lines.
    const char* synopsis;
};

// In the order the help's usage lines give them.
const std::vector<CSubcommandDef>& SubcommandTable();
// The subcommand a word names; SUBCOMMAND_NONE when none.
ESubcommand FindSubcommand(const std::string& word);

// vekhost's options, in the order --help lists them.
const std::vector<CHostOption>& HostOptionTable();

// Parses argv[1..argc-1]. On a usage error returns false with a one-line
// reason in error.
bool ParseOptions(int argc, char** argv, CHostOptions& options, std::string& error);

// The parsers behind --size and --camera. A camera is a pose, or a preset
// word that sets preset and leaves pose alone;
// hasPose says which.
bool ParseSize(const std::string& text, int& width, int& height);
bool ParseCamera(const std::string& text, CCameraPose& pose);
bool ParseCameraOption(const std::string& text, bool& hasPose, CCameraPose& pose, ECameraPreset& preset);

// Whether the -o picture's name ends in .png (any case); false with the
// usage error.
bool CheckPictureName(const std::string& path, std::string& error);

// The one-line usage shown after a usage error.
extern const char* const VEKHOST_USAGE;

// What --version prints: vekhost's version and the module interface version.
extern const char* const VEKHOST_VERSION_TEXT;

// The whole of --help, its list of actions taken from the action table.
std::string HostHelpText();

#endif
