#include "filedialog.h"

#include "console.h"
#include "filetypes.h"

CFileDialog g_FileDialog;

void CFileDialog::Answer(const char* path)
{
    mbHasAnswer = path != nullptr;
    mAnswer = path ? path : "";
}

const char* CFileDialog::Open(const char* title, const char* key)
{
    std::string chosen;
    bool ok = false;
    if (mbInteractive)
    {
        std::string types = g_FileTypes.Describe(key);
        std::string prompt = std::string(title ? title : "Open file") + (types.empty() ? "" : " [" + types + "]") +
                             " (empty to cancel): ";
        ok = ReadLine(prompt.c_str(), chosen) && !chosen.empty();
    }
    else if (mbHasAnswer)
    {
        chosen = mAnswer;
        ok = true;
        mbHasAnswer = false;
    }
    else if (mpAsker)
        ok = mpAsker(title ? title : "Open file", g_FileTypes.Describe(key).c_str(), chosen) && !chosen.empty();
    if (!ok)
        return nullptr;
    mChosen = chosen;
    return mChosen.c_str();
}

const char* HostFileDialog(void*, int, const char* title, const char*, const char* key)
{
    return g_FileDialog.Open(title, key);
}
