#ifndef VEKHOST_TEST_TEMPDIR_H
#define VEKHOST_TEST_TEMPDIR_H

#include <string>

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class CTempDir
{
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return mPath; }
    std::string File(const std::string& name) const { return mPath + "/" + name; }
    // Writes bytes to a file of the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string mPath;
};

#endif
