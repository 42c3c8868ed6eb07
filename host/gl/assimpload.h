#ifndef VEKHOST_ASSIMPLOAD_H
#define VEKHOST_ASSIMPLOAD_H

#include <string>

// Opens the mesh importer, which the host opens on first use; false with a
// one-line reason when it cannot. The importer's calls stay as they are:
// the first of them opens it too, and ends the run with one line if it
// cannot.
bool LoadImporter(std::string& error);

#endif
