#ifndef VEKHOST_VALIDATORCLIENT_H
#define VEKHOST_VALIDATORCLIENT_H

#include <pthread.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "session/hostclient.h"

// What the plugin asked of the host besides GL, as the validator's entries
// saw it.
struct CHostActivity
{
    // Where the host's console (print and message box) wrote on standard
    // output: everything else there came from the module itself.
    std::vector<std::pair<off_t, off_t>> consoleRanges;
    int dialogsOpened = 0;
    // The host entries called that vekhost does not provide, each once,
    // with the step of its first call.
    std::vector<std::pair<int, std::string>> unprovided;
    // The thread that loaded the plugin and calls it; host-table calls from
    // any other are noted, each entry once, as "m_pfnSysPrintf in command
    // 'Greet...'".
    pthread_t hostThread = 0;
    std::vector<std::string> foreignCalls;

    void Reset();
};

// Whether the caller is the host's thread; when not, notes the entry's call
// from another thread and returns false.
bool OnHostThread(const char* entry);

extern CHostActivity g_HostActivity;

// vekhost's own host client with the checked GL table; the "brontel" table it
// hands out has its console and file dialog entries wrapped to note what
// they did, every entry vekhost provides checked for the caller's thread,
// and reports calls of the entries vekhost does not provide.
class CValidatorHostClient : public CVekHostClient
{
public:
    CValidatorHostClient();
    ~CValidatorHostClient() override;

    bool RequestAPI(APIDescriptor_t* pAPI) override;
};

#endif
