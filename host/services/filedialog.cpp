#include "filedialog.h"

#include <stdio.h>

#include "console.h"
#include "filetypes.h"
#include "regularfile.h"
#include "terminaltext.h"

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
    // The plugin opens what the dialog returns: a FIFO would block it and a
    // folder or a device is no file to read, so the dialog is cancelled.
    if (!IsOpenableFile(chosen))
    {
        fflush(stdout);
        PrintfTerminalText(stderr, "vekhost: not opening '%s': %s\n", chosen.c_str(), NOT_A_REGULAR_FILE);
        return nullptr;
    }
    mChosen = chosen;
    return mChosen.c_str();
}

const char* HostFileDialog(void*, int, const char* title, const char*, const char* key)
{
    return g_FileDialog.Open(title, key);
}
