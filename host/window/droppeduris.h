#ifndef VEKHOST_DROPPEDURIS_H
#define VEKHOST_DROPPEDURIS_H

#include <string>
#include <vector>

// A URI of a drop's text/uri-list that vekhost will not load.
struct CRefusedUri
{
    std::string uri;
    std::string reason;
    // The path SDL still hands over for it (a NUL cuts its decoded name
    // short), or "" when SDL drops it by itself.
    std::string delivered;
};

// The URIs of a uri-list (one a line, '#' lines comments) that are no
// local file, or whose escapes decode to a NUL byte: SDL would load the
// name cut at the NUL, or skip the URI without a word. hostname is this
// machine's, the one a file URI may name.
std::vector<CRefusedUri> RefusedUris(const std::string& list, const std::string& hostname);

#endif
