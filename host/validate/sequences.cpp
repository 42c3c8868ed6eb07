/*
 * Turns a seed into a repeatable run of plugin commands, and into the command line that repeats
 * it. RunSequence draws a command and a dialog answer for each step from one generator, as indexes
 * into two lists. What a seed stands for thus depends on those lists too, which is why the replay
 * line carries the answers, the configuration file and the companions along.
 */
#include "sequences.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "checkcontext.h"
#include "harness.h"

namespace
{

// Steps per command in a sequence.
const size_t STEPS_PER_COMMAND = 2;

// A module path as one shell word.
std::string ShellWord(const std::string& text)
{
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./-+=:,") ==
                             std::string::npos)
        return text;
    // Single quotes keep the shell from expanding anything, but cannot hold a single quote: each
    // one closes the word, adds an escaped quote and opens the word again, so that it's becomes
    // 'it'\''s'.
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

} // namespace

uint64_t CSeededRandom::Next()
{
    uint64_t z = (mState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t FreshSeed()
{
    uint64_t seed = 0;
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    // A failed open or a short read falls back to the clock and the process id.
    if (fd < 0 || read(fd, &seed, sizeof seed) != (ssize_t)sizeof seed)
        seed = (uint64_t)time(nullptr) ^ ((uint64_t)getpid() << 32);
    if (fd >= 0)
        close(fd);
    // Short enough to type.
    return seed % 1000000000ull;
}

std::string ReplayCommand(uint64_t seed, const CModuleFiles& files)
{
    std::string inputs;
    for (const std::string& answer : files.inputs.answers)
        inputs += " --answer " + ShellWord(answer);
    if (!files.inputs.configFile.empty())
        inputs += " -c " + ShellWord(files.inputs.configFile);
    for (const std::string& companion : files.inputs.companions)
        inputs += " -m " + ShellWord(companion);
    return "vekhost validate --seed " + std::to_string(seed) + " --repeat 1 --include '^commands\\.sequences$'" +
           inputs + " " + ShellWord(files.modulePath);
}

void RunSequence(CCheckContext& check, CPluginHarness& harness, uint64_t seed)
{
    std::vector<std::string> commands = harness.Commands();
    if (commands.empty())
        return;
    const CModuleFiles& files = check.Files();
    // The dialog cancelled, or answered with each of the files.
    std::vector<CDialogAnswer> answers = {{"", "", false}};
    answers.insert(answers.end(), files.answers.begin(), files.answers.end());
    std::string where =
        " of the sequence of seed " + std::to_string(seed) + " (replay: " + ReplayCommand(seed, files) + ")";
    CSeededRandom random(seed);
    std::string error;
    // Three commands give six steps and twelve dispatches; the draws are independent, so a command
    // may come up often or not at all.
    size_t steps = commands.size() * STEPS_PER_COMMAND;
    for (size_t step = 1; step <= steps; step++)
    {
        // The command is drawn before the answer: another order, or one more draw, would change
        // the sequence behind a known seed.
        const std::string& command = commands[random.Below(commands.size())];
        const CDialogAnswer& answer = answers[random.Below(answers.size())];
        const char* file = answer.file.empty() ? nullptr : answer.file.c_str();
        std::string name = "command '" + command + "'" + answer.label;
        std::string at = ", step " + std::to_string(step) + where;
        harness.Dispatch(command, file, name + at);
        harness.Dispatch(command, file, name + ", run again at once" + at);
        harness.Redraw("after " + name + at, error);
    }
}
