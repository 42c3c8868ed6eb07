#ifndef VEKHOST_GLLOAD_H
#define VEKHOST_GLLOAD_H

#include <string>

// Mesa's offscreen renderer, opened when the first view is drawn rather
// than at start-up. The GL and OSMesa calls stay as they are: the first of
// them opens it too, and ends the run with one line if it cannot.

// Opens the renderer; false with a one-line reason when it cannot.
bool LoadRenderer(std::string& error);

#endif
