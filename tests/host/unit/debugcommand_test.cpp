/*
 * Checks the gdb command line built from vekhost's own arguments for the user to paste into a
 * shell. Each word is quoted only where the shell would change it, and --keep-loaded is put in
 * unless it is already there.
 */
#include "diagnose/debugcommand.h"

#include <gtest/gtest.h>

namespace
{

struct CDebugCase
{
    std::vector<const char*> argv;
    std::string command;
};

// The added option goes right after the program's name, or after the word view when that comes
// first. An empty argument becomes '' so that it is not lost, and a single quote closes the
// quoting, is escaped and opens it again.
const CDebugCase DEBUG_CASES[] = {
    {{"vekhost", "-m", "x.so", "command", "Crash"}, "gdb --args vekhost --keep-loaded -m x.so command Crash"},
    {{"build/vekhost", "view", "-m", "x.so"}, "gdb --args build/vekhost view --keep-loaded -m x.so"},
    {{"vekhost", "-q", "--keep-loaded", "info"}, "gdb --args vekhost -q --keep-loaded info"},
    {{"vekhost"}, "gdb --args vekhost --keep-loaded"},
    {{"vekhost", "view"}, "gdb --args vekhost view --keep-loaded"},
    {{"vekhost", "command", "Hello World"}, "gdb --args vekhost --keep-loaded command 'Hello World'"},
    {{"vekhost", "command", "it's"}, "gdb --args vekhost --keep-loaded command 'it'\\''s'"},
    {{"vekhost", "command", ""}, "gdb --args vekhost --keep-loaded command ''"},
    {{"vekhost", "-m", "$HOME/*.so"}, "gdb --args vekhost --keep-loaded -m '$HOME/*.so'"},
};

TEST(DebugCommand, RunsTheSameCommandUnderGdbWithTheModulesKeptMapped)
{
    // These vectors end without a null pointer, so DebugCommand has to go by the count.
    for (const CDebugCase& c : DEBUG_CASES)
        EXPECT_EQ(c.command, DebugCommand((int)c.argv.size(), c.argv.data()));
}

TEST(ShellWord, QuotesWhatTheShellWouldSplitOrExpand)
{
    EXPECT_EQ("plain-word_1.so", ShellWord("plain-word_1.so"));
    EXPECT_EQ("/a/b:c,d@e=f+g%h", ShellWord("/a/b:c,d@e=f+g%h"));
    for (const char* special :
         {" ", "\t", "\n", "\"", "$", "`", "\\", "*", "?", "[", "~", "#", ";", "&", "|", "<", "(", "!"})
        EXPECT_EQ("'a" + std::string(special) + "b'", ShellWord("a" + std::string(special) + "b")) << special;
}

} // namespace
