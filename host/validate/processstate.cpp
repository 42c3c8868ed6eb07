/*
 * Takes snapshots of state that a plugin shares with its host process and words the differences
 * between two of them as messages. TakeProcessState fills its lists sorted, or in a fixed order by
 * signal or locale category, and StateChanges relies on that to compare them. Both snapshots
 * should be taken on the same thread, because the signal mask belongs to the calling thread.
 */
#include "processstate.h"

#include <dirent.h>
#include <limits.h>
#include <locale.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "endreport.h"

extern char** environ;

namespace
{

// CATEGORY_NAMES must keep the same order and length, as StateChanges names locales[i] by
// CATEGORY_NAMES[i].
const int CATEGORIES[] = {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY, LC_MESSAGES};
const char* const CATEGORY_NAMES[] = {"LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"};

std::vector<std::string> FolderNames()
{
    std::vector<std::string> names;
    if (DIR* dir = opendir("."))
    {
        while (struct dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        closedir(dir);
    }
    // readdir promises no order, and Added needs sorted input.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Disposition(int sig)
{
    struct sigaction action;
    // Fails for signals the C library keeps for itself; both snapshots then hold an empty string
    // and compare equal.
    if (sigaction(sig, nullptr, &action) != 0)
        return "";
    if (action.sa_handler == SIG_DFL)
        return "the default";
    if (action.sa_handler == SIG_IGN)
        return "ignored";
    // Tells the kind only, so one handler replaced by another reads as the same.
    return "a handler";
}

// The names in after that are not in before (both sorted).
std::vector<std::string> Added(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::vector<std::string> added;
    // Before a, c and after a, b, c give b. With the arguments swapped it gives what was removed,
    // which StateChanges uses for the environment.
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

std::string VariableName(const std::string& entry)
{
    // LANG=C gives LANG; without an equals sign, find returns npos and the whole entry is the
    // name.
    return entry.substr(0, entry.find('='));
}

std::string Octal(unsigned value)
{
    char text[16];
    // At least three digits, so decimal 18 is shown as 022.
    snprintf(text, sizeof text, "%03o", value);
    return text;
}

} // namespace

CProcessState TakeProcessState()
{
    CProcessState state;
    char folder[PATH_MAX];
    state.workingFolder = getcwd(folder, sizeof folder) ? folder : "?";
    state.files = FolderNames();
    for (char** entry = environ; entry && *entry; entry++)
        state.environment.push_back(*entry);
    std::sort(state.environment.begin(), state.environment.end());
    for (int category : CATEGORIES)
    {
        // A null locale asks for the current name without changing it, just as the null set given
        // to pthread_sigmask below leaves the mask alone.
        const char* name = setlocale(category, nullptr);
        state.locales.push_back(name ? name : "?");
    }
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    // Signals count from 1, so signal n sits at index n - 1 here and in dispositions; StateChanges
    // adds the 1 back.
    for (int sig = 1; sig < NSIG; sig++)
        state.signalMask += sigismember(&mask, sig) == 1 ? '1' : '0';
    for (int sig = 1; sig < NSIG; sig++)
        state.dispositions.push_back(Disposition(sig));
    // umask cannot be read without setting it, so 022 goes in for a moment and the old value is
    // put back at once.
    state.umask = umask(022);
    umask(state.umask);
    return state;
}

std::vector<CStateChange> StateChanges(const CProcessState& before, const CProcessState& after)
{
    std::vector<CStateChange> changes;
    if (before.workingFolder != after.workingFolder)
        changes.push_back({false, "changed the working folder (chdir): use absolute paths, or the project's base "
                                  "path, and leave the folder as it is"});
    for (const std::string& file : Added(before.files, after.files))
        changes.push_back({false, "made '" + file + "' in the working folder: write the plugin's files under the "
                                  "project's base path or the user's folders, never where the host happens to run"});
    for (size_t i = 0; i < before.locales.size(); i++)
        if (before.locales[i] != after.locales[i])
            changes.push_back({false, std::string("changed the locale's ") + CATEGORY_NAMES[i] + " from '" +
                                          before.locales[i] + "' to '" + after.locales[i] +
                                          "' (setlocale), which changes how the host reads and prints numbers: use "
                                          "a locale_t of its own (newlocale, uselocale) or none"});
    for (size_t i = 0; i < before.signalMask.size(); i++)
        if (before.signalMask[i] != after.signalMask[i])
        {
            changes.push_back({false, std::string(after.signalMask[i] == '1' ? "blocked " : "unblocked ") +
                                          SignalName((int)i + 1) +
                                          " in the host's thread (sigprocmask): put back the mask it found"});
            // One message stands for the whole mask: with three signals newly blocked, only the
            // lowest-numbered is named.
            break;
        }
    for (size_t i = 0; i < before.dispositions.size(); i++)
        if (before.dispositions[i] != after.dispositions[i])
            changes.push_back({false, "changed what " + SignalName((int)i + 1) + " does from " +
                                          before.dispositions[i] + " to " + after.dispositions[i] +
                                          " (signal, sigaction): the signals are the host's, leave them be"});
    if (before.umask != after.umask)
        changes.push_back({false, "changed the umask from " + Octal(before.umask) + " to " + Octal(after.umask) +
                                  ": pass the mode to open or mkdir instead"});
    std::vector<std::string> names;
    for (const std::string& entry : Added(before.environment, after.environment))
        names.push_back(VariableName(entry));
    // Finds variables that were unset. A=1 changed to A=2 also shows up here, as the entry A=1 is
    // gone, but the loop above has already listed A through A=2, so the name is not added again.
    for (const std::string& entry : Added(after.environment, before.environment))
        if (std::find(names.begin(), names.end(), VariableName(entry)) == names.end())
            names.push_back(VariableName(entry));
    for (const std::string& name : names)
        changes.push_back({true, "changed the environment variable " + name +
                                     " (setenv, putenv, unsetenv), which every module and the host share: pass "
                                     "settings to what needs them instead"});
    return changes;
}
