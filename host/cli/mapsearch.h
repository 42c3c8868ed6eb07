#ifndef VEKHOST_MAPSEARCH_H
#define VEKHOST_MAPSEARCH_H

#include <string>

// --maps: the map a recording's header names (see mapname.h), found as a
// mesh file in a folder of maps.

// Whether a map name is a plain file name, which cannot lead out of the
// folder: no '/', not "." or "..", no ".." in it, no control characters.
bool IsPlainMapName(const std::string& name);

// "glb, .gltf, .obj, ... or .dae": the extensions looked for, in order.
std::string MapExtensionWords();

// dir/name.ext for the first extension whose file exists; empty when none.
std::string FindMapFile(const std::string& dir, const std::string& name);

#endif
