#ifndef VEKHOST_TEST_LEAKCHECKOFF_H
#define VEKHOST_TEST_LEAKCHECKOFF_H

#include <stdlib.h>

#include <string>

// In the sanitizer build, the programs a test starts while this lives run
// without LeakSanitizer's check at exit. Its scanner itself crashes (a
// SIGSEGV inside __lsan::ScanRangeForPointers, "Tracer caught signal 11")
// at the exit of a few of these runs, depending on where the build folder
// lies; AddressSanitizer's own checks stay on. Elsewhere it does nothing.
class CLeakCheckOff
{
public:
    CLeakCheckOff()
    {
#if defined(__SANITIZE_ADDRESS__)
        const char* options = getenv("ASAN_OPTIONS");
        mbHad = options != nullptr;
        mSaved = options ? options : "";
        setenv("ASAN_OPTIONS", (mSaved + (mSaved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
#endif
    }
    ~CLeakCheckOff()
    {
#if defined(__SANITIZE_ADDRESS__)
        if (mbHad)
            setenv("ASAN_OPTIONS", mSaved.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
#endif
    }
    CLeakCheckOff(const CLeakCheckOff&) = delete;
    CLeakCheckOff& operator=(const CLeakCheckOff&) = delete;

private:
    bool mbHad = false;
    std::string mSaved;
};

#endif
