#ifndef VONEX_CONFIG_MESSAGES_H
#define VONEX_CONFIG_MESSAGES_H

#include <libxml/xmlerror.h>

// libxml2's messages while the module configuration is parsed, for as long
// as an object of this class lives. Each goes out as one line,
// "'PATH' line N: REASON\n", on libxml2's generic error channel, whose
// function is the host's choice (standard error unless it set one), and
// never with the file's own line quoted, which may hold anything. The
// server's log is left as it is: the configuration's failure has its own
// line there. libxml2 goes on after the first fatal error and reports what
// follows from it; only that first one names the cause, so what comes after
// it is dropped. The thread's structured error handler is replaced while
// the object lives and put back after, so that the host's own use of
// libxml2 keeps its handler.
class CConfigMessages
{
public:
    explicit CConfigMessages(const char* path);
    ~CConfigMessages();
    CConfigMessages(const CConfigMessages&) = delete;
    CConfigMessages& operator=(const CConfigMessages&) = delete;

    // A refusal of the file before libxml2 sees it, in the same channel.
    void Refuse(const char* reason) const;

private:
    static void Receive(void* self, xmlErrorPtr error);

    const char* mPath;
    bool mbPastFatal = false;
    xmlStructuredErrorFunc mSavedHandler;
    void* mSavedContext;
};

#endif
