#include "config_messages.h"

#include <string>

#include <libxml/globals.h>

namespace
{

// libxml2's text of a message, on one line: some messages carry a second
// line ("Bytes: 0x..."), and most end with a line end.
std::string OneLine(const char* message)
{
    std::string text = message ? message : "";
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

} // namespace

CConfigMessages::CConfigMessages(const char* path)
    : mPath(path), mSavedHandler(xmlStructuredError), mSavedContext(xmlStructuredErrorContext)
{
    xmlSetStructuredErrorFunc(this, Receive);
}

CConfigMessages::~CConfigMessages()
{
    xmlSetStructuredErrorFunc(mSavedContext, mSavedHandler);
}

void CConfigMessages::Refuse(const char* reason) const
{
    xmlGenericError(xmlGenericErrorContext, "'%s' not read: %s\n", mPath, reason);
}

void CConfigMessages::Receive(void* self, xmlErrorPtr error)
{
    CConfigMessages* messages = static_cast<CConfigMessages*>(self);
    if (messages->mbPastFatal || !error)
        return;
    messages->mbPastFatal = error->level == XML_ERR_FATAL;
    std::string reason = OneLine(error->message);
    if (error->line > 0)
        xmlGenericError(xmlGenericErrorContext, "'%s' line %d: %s\n", messages->mPath, error->line, reason.c_str());
    else
        xmlGenericError(xmlGenericErrorContext, "'%s': %s\n", messages->mPath, reason.c_str());
}
