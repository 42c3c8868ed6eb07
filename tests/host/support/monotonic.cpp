#include "monotonic.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

long NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

namespace
{

// Valgrind preloads its own library into every program it runs, the test
// and the children it follows alike.
bool UnderValgrind()
{
    const char* preload = getenv("LD_PRELOAD");
    return preload && strstr(preload, "vgpreload");
}

} // namespace

int TimeScale()
{
    if (UnderValgrind())
        return 30;
#if defined(__SANITIZE_ADDRESS__)
    return 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 4;
#endif
#endif
    return 1;
}

long DeadlineMs(int timeoutMs)
{
    return NowMs() + (long)timeoutMs * TimeScale();
}
