#ifndef VEKHOST_FILEDIALOG_H
#define VEKHOST_FILEDIALOG_H

#include <string>

// The host's file dialog. In batch mode each dialog takes the answer the
// current action gave (a file, or none: cancelled); interactively it asks
// on the terminal.
class CFileDialog
{
public:
    void SetInteractive(bool on) { mbInteractive = on; }
    // A dialog with no answer given asks through asker (the window's
    // prompt): true with the chosen path, false when cancelled. Null: none.
    typedef bool (*PFN_ASK)(const char* title, const char* types, std::string& chosen);
    void SetAsker(PFN_ASK asker) { mpAsker = asker; }
    // The next dialog chooses path, or is cancelled when path is null.
    void Answer(const char* path);
    const char* Open(const char* title, const char* key);

private:
    bool mbInteractive = false;
    PFN_ASK mpAsker = nullptr;
    bool mbHasAnswer = false;
    std::string mAnswer;
    // The last chosen path, kept for the plugin until the next dialog.
    std::string mChosen;
};

extern CFileDialog g_FileDialog;

// The host table's entry.
const char* HostFileDialog(void* parent, int flag, const char* title, const char* path, const char* key);

#endif
