#ifndef VEKHOST_RECORDINGSET_H
#define VEKHOST_RECORDINGSET_H

#include <string>
#include <vector>

// The files that load-all loads, sorted by name (byte by byte, so that
// run09 comes before run10 when both are written with the same width): a
// folder's regular files, its hidden ones left out, or the files a shell
// pattern (glob) matches. False, with the reason, when there is none.
bool RecordingSet(const std::string& folderOrPattern, std::vector<std::string>& files, std::string& error);

#endif
