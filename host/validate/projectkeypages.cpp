#include "projectkeypages.h"

#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <string>

#include "checkcontext.h"

namespace
{

struct CKeyPages
{
    char* pText = nullptr;
    size_t size = 0;
};

std::map<std::string, CKeyPages>& KeyPages()
{
    static std::map<std::string, CKeyPages> pages;
    return pages;
}

// The key whose pages hold address, or null.
const std::string* KeyAt(const void* address)
{
    const char* at = static_cast<const char*>(address);
    for (const auto& key : KeyPages())
        if (at >= key.second.pText && at < key.second.pText + key.second.size)
            return &key.first;
    return nullptr;
}

// What a fault did before: the default, or the sanitizer's report.
struct sigaction g_Previous;

void OnFault(int sig, siginfo_t* pInfo, void*)
{
    // Only the step's name changes: with the previous action back,
    // returning runs the write again, which faults as it would have; a
    // signal sent (raise, kill) is sent again, to arrive on return.
    sigaction(SIGSEGV, &g_Previous, nullptr);
    if (pInfo->si_code <= 0)
    {
        raise(sig);
        return;
    }
    CCheckContext* pCheck = CurrentCheck();
    const std::string* pKey = KeyAt(pInfo->si_addr);
    if (pCheck && pKey)
        pCheck->Step(pCheck->CurrentStep() + ", writing into the project key '" + *pKey +
                     "' it was given by ReadProjectKey: the text is the host's, to be read only; copy it to change "
                     "it");
}

} // namespace

const char* ReadOnlyProjectKey(const char* key, const char* value)
{
    if (!value || !key)
        return value;
    size_t length = strlen(value) + 1;
    CKeyPages& pages = KeyPages()[key];
    if (length > pages.size)
    {
        // The old pages stay mapped, read-only: the plugin may still read
        // the value it was given before.
        size_t page = (size_t)sysconf(_SC_PAGESIZE);
        size_t size = (length + page - 1) / page * page;
        void* pText = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pText == MAP_FAILED)
            return value;
        pages.pText = static_cast<char*>(pText);
        pages.size = size;
    }
    else
        mprotect(pages.pText, pages.size, PROT_READ | PROT_WRITE);
    memcpy(pages.pText, value, length);
    mprotect(pages.pText, pages.size, PROT_READ);
    return pages.pText;
}

void NameWritesIntoProjectKeys()
{
    struct sigaction action = {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &g_Previous);
}
