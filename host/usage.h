#ifndef VEKHOST_USAGE_H
#define VEKHOST_USAGE_H

// The one-line usage shown after a usage error.
extern const char* const VEKHOST_USAGE;

// The whole of --help.
extern const char* const VEKHOST_HELP;

#endif
