// A signal for vekhost while it writes a picture, injected at link time
// into a copy of the program built for the tests: the first fsync raises
// the signal numbered VEKHOST_SIGNAL_AT_FSYNC, as a kill at that moment
// would, with the picture's temporary file written and not yet renamed.
// Unset, fsync is the system's.

#include <signal.h>
#include <stdlib.h>

extern "C" int __real_fsync(int fd);

extern "C" int __wrap_fsync(int fd)
{
    const char* text = getenv("VEKHOST_SIGNAL_AT_FSYNC");
    if (text && *text)
        raise(atoi(text));
    return __real_fsync(fd);
}
