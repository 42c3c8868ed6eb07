#ifndef TEST_TEMP_DIR_H
#define TEST_TEMP_DIR_H

#include <string>

// A fresh directory under the system's temporary directory, removed with
// everything below it when the object goes.
class CTempDir
{
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    // The directory's real path, without a trailing separator; empty when
    // the directory could not be made.
    const std::string& Path() const { return mPath; }
    // The path of an entry of the directory.
    std::string File(const std::string& name) const { return mPath + "/" + name; }
    // Writes bytes to a file of the directory and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string mPath;
};

#endif
