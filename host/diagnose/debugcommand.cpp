/*
 * Rebuilds the running command as one line for a shell, walking argv once, quoting each word with
 * ShellWord and slipping in --keep-loaded unless it is already there.
 */
#include "debugcommand.h"

#include <string.h>

namespace
{

const char KEEP_LOADED[] = "--keep-loaded";

bool HasKeepLoaded(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], KEEP_LOADED) == 0)
            return true;
    return false;
}

} // namespace

std::string ShellWord(const std::string& word)
{
    static const char PLAIN[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=./:,@%";
    if (!word.empty() && word.find_first_not_of(PLAIN) == std::string::npos)
        return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string DebugCommand(int argc, const char* const* argv)
{
    std::string command = "gdb --args";
    // The option goes after the subcommand "view", which must come first.
    int optionAt = argc > 1 && strcmp(argv[1], "view") == 0 ? 2 : 1;
    bool add = !HasKeepLoaded(argc, argv);
    for (int i = 0; i < argc; i++)
    {
        if (i == optionAt && add)
            command += std::string(" ") + KEEP_LOADED;
        command += " " + ShellWord(argv[i]);
    }
    // With no word at optionAt the loop never adds the option: "vekhost view" has argc 2 and
    // optionAt 2.
    if (argc <= optionAt && add)
        command += std::string(" ") + KEEP_LOADED;
    return command;
}
