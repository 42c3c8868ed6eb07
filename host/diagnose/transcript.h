#ifndef VEKHOST_TRANSCRIPT_H
#define VEKHOST_TRANSCRIPT_H

#include <string>
#include <vector>

// A provider's RequestAPI that returned false, as the module system logged
// it: the API asked for and the provider's GetInfo text.
struct CRefusal
{
    std::string major;
    std::string minor;
    std::string providerInfo;
};

// Reads a "RequestAPI 'MAJOR' 'MINOR' from 'INFO' for API %p" line of the
// module system into the request's names and the provider's GetInfo text.
bool ParseRequestLine(const std::string& line, CRefusal& request);

// Reads the module system's log lines during loading and resolution for what
// the server's state no longer shows afterwards: "ERROR: RequestAPI failed"
// names neither API nor module, but the "RequestAPI '%s' '%s' from '%s' for
// API %p" line before it does.
class CResolutionTranscript
{
public:
    // One line of the log, without its line end.
    void Observe(const std::string& line);
    // Each refusal once, in the order first seen.
    const std::vector<CRefusal>& Refusals() const { return mRefusals; }

private:
    bool mbHaveRequest = false;
    CRefusal mRequest;
    std::vector<CRefusal> mRefusals;
};

#endif
