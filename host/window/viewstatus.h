#ifndef VEKHOST_VIEWSTATUS_H
#define VEKHOST_VIEWSTATUS_H

#include <stddef.h>

#include <string>

// The status line in at most width characters: head (the view), middle
// (plugin, file, console) and tail (vertex count, frame time) joined with
// " | "; what does not fit is cut from the middle of middle, marked "..",
// and head and tail stay whole while they fit at all.
std::string FitStatus(const std::string& head, const std::string& middle, const std::string& tail, size_t width);

#endif
