#ifndef VEKHOST_PATTERNLIMITS_H
#define VEKHOST_PATTERNLIMITS_H

#include <string>

// Why an extended regular expression given to --include or --exclude is
// too big to compile safely ("groups nested more than 32 deep"), or empty
// when it is not. The regular-expression compiler recurses once per nested
// group and spells every {m,n} count out, so a short text could exhaust the
// stack or the memory; the names it chooses among are a few words long, so
// nothing sensible comes near these limits.
std::string PatternSizeProblem(const std::string& pattern);

#endif
