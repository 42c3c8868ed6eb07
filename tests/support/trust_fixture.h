#ifndef TEST_TRUST_FIXTURE_H
#define TEST_TRUST_FIXTURE_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "temp_dir.h"

// How a trust test puts a module in place: the modes of the file and of its
// folder, and which of them belongs to another user.
struct CModulePlacement
{
    mode_t folderMode;
    mode_t fileMode;
    bool otherFile;
    bool otherFolder;

    // Giving a file to another user takes root.
    bool NeedsRoot() const { return otherFile || otherFolder; }
};

// Copies the module file source to a folder "modules" of dir under name,
// with the placement's modes and owners; path is where the copy stands.
// A step that fails is a fatal failure of the test.
void PlaceModule(const CTempDir& dir, const std::string& source, const std::string& name,
                 const CModulePlacement& placement, std::string& path);

// The loader's lines refusing the module at path as untrusted for reason,
// in which "%F" stands for the module's folder.
std::string UntrustedRefusal(const std::string& path, std::string reason);

// One entry of a layout of folders, modules and links below a temporary
// folder, its path relative to that folder: a folder ('d') with its mode, a
// copy of the module ('f') with its mode, or a link ('l') to target ("%D" standing for dir).
struct CLayoutEntry
{
    const char* path;
    char kind;
    mode_t mode;
    const char* target;
};

// Makes the entries in order below dir, copying module for each 'f', and
// gives the folders their modes last, so that none stops the entries below
// it being made. A step that fails is a fatal failure of the test.
void BuildLayout(const CTempDir& dir, const std::string& module, const std::vector<CLayoutEntry>& entries);

// text with every "%D" replaced by dir's path.
std::string InDir(const CTempDir& dir, std::string text);

#endif
