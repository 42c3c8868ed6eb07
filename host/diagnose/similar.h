#ifndef VEKHOST_SIMILAR_H
#define VEKHOST_SIMILAR_H

#include <string>

// Whether two names differ only in letter case or by a typo or two (an edit
// distance of 1 for names of 3 to 5 characters, 2 for longer ones), so that
// one can be offered for the other. Equal names are not similar.
bool IsSimilarName(const std::string& a, const std::string& b);

#endif
