#include "transcript.h"

#include <string.h>

namespace
{

const char REQUEST_OPENING[] = "RequestAPI '";
const char REFUSED_LINE[] = "ERROR: RequestAPI failed";

// Takes the quoted text that starts at pos (just after its opening quote)
// up to the closing quote followed by a blank; false when there is none.
bool TakeQuoted(const std::string& line, size_t& pos, const char* after, std::string& text)
{
    size_t end = line.find(after, pos);
    if (end == std::string::npos)
        return false;
    text = line.substr(pos, end - pos);
    pos = end + strlen(after);
    return true;
}

bool SameRefusal(const CRefusal& a, const CRefusal& b)
{
    return a.major == b.major && a.minor == b.minor && a.providerInfo == b.providerInfo;
}

} // namespace

// A GetInfo text may hold quotes, so it is the text up to the last "' for API ".
bool ParseRequestLine(const std::string& line, CRefusal& request)
{
    if (line.compare(0, sizeof REQUEST_OPENING - 1, REQUEST_OPENING) != 0)
        return false;
    size_t pos = sizeof REQUEST_OPENING - 1;
    size_t infoEnd = line.rfind("' for API ");
    if (!TakeQuoted(line, pos, "' '", request.major) || !TakeQuoted(line, pos, "' from '", request.minor) ||
        infoEnd == std::string::npos || infoEnd < pos)
        return false;
    request.providerInfo = line.substr(pos, infoEnd - pos);
    return true;
}

void CResolutionTranscript::Observe(const std::string& line)
{
    if (line == REFUSED_LINE && mbHaveRequest)
    {
        bool seen = false;
        for (const CRefusal& refusal : mRefusals)
            seen = seen || SameRefusal(refusal, mRequest);
        if (!seen)
            mRefusals.push_back(mRequest);
    }
    // A request stays current through whatever the provider logs inside
    // its RequestAPI, until the refusal or the next request.
    CRefusal request;
    if (ParseRequestLine(line, request))
    {
        mRequest = request;
        mbHaveRequest = true;
    }
    else if (line == REFUSED_LINE)
        mbHaveRequest = false;
}
