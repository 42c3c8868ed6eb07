#ifndef TEMP_DIR_H
#define TEMP_DIR_H

#include <string>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, with its trailing separator.
    const std::string& Path() const { return mPath; }
    // Writes a file into the directory and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string mPath;
};

#endif
