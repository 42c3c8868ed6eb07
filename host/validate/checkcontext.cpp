#include "checkcontext.h"

#include <unistd.h>

#include <exception>

#include "stdoutcapture.h"

namespace
{

CCheckContext* g_pCurrentCheck = nullptr;

} // namespace

CCheckContext::CCheckContext(const CModuleFiles& files, const CRunSettings& settings, int reportFd, int stepFd)
    : mFiles(files), mSettings(settings), mReportFd(reportFd), mStepFd(stepFd)
{
}

std::string CCheckContext::OutputText() const
{
    return mpOutput ? mpOutput->Text() : std::string();
}

bool CCheckContext::OutputCut() const
{
    return mpOutput && mpOutput->Cut();
}

void CCheckContext::Step(const std::string& step)
{
    // A step taken while an exception unwinds (the harness letting the
    // module go on its way out) is not the one that threw.
    if (std::uncaught_exceptions() == 0)
        mThrownIn.clear();
    else if (mThrownIn.empty())
        mThrownIn = mStep;
    // This overwrites the step, so the one that threw had to be saved above.
    mStep = OneLine(mStepPrefix + step);
    Send('S', mStep);
}

void CCheckContext::Verdict(ECheckStatus status, const std::string& message)
{
    // A Pass after a Fail changes nothing; FailOverVerdict gets through by clearing the flag
    // first.
    if (mbHasVerdict)
        return;
    mbHasVerdict = true;
    mStatus = status;
    mMessage = OneLine(message);
    // The status travels as a digit: CHECK_WARN is sent as '2'.
    Send((char)('0' + status), mMessage);
}

void CCheckContext::Send(char kind, const std::string& text)
{
    SendTo(mReportFd, kind, text);
    if (kind == 'S' || kind == 'B')
        SendTo(mStepFd, kind, text);
}

void CCheckContext::SendTo(int fd, char kind, const std::string& text)
{
    if (fd < 0)
        return;
    // One write, so that lines from two processes on one pipe stay whole
    // (up to PIPE_BUF).
    std::string line = kind + text + '\n';
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0)
    {
        ssize_t n = write(fd, p, left);
        if (n <= 0)
            return;
        p += n;
        left -= (size_t)n;
    }
}

CCheckContext* CurrentCheck()
{
    return g_pCurrentCheck;
}

void SetCurrentCheck(CCheckContext* pContext)
{
    g_pCurrentCheck = pContext;
}

std::string OneLine(const std::string& text)
{
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    // Together with the loop above, "a\nb\r\n" gives "a b".
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string CCheckContext::AsGiven(std::string text) const
{
    for (size_t at = 0; (at = text.find(mFiles.loadPath, at)) != std::string::npos; at += mFiles.modulePath.size())
        text.replace(at, mFiles.loadPath.size(), mFiles.modulePath);
    return text;
}

std::string Joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (size_t i = 0; i < items.size(); i++)
        text += (i == 0 ? "" : separator) + items[i];
    return text;
}
