#include "sanitizerrun.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "reportfile.h"

namespace
{

// Set in the environment of the exec, so that it happens once.
const char REEXEC_MARK[] = "VEKHOST_VALIDATE_SANITIZE";
// Each frame ends with its module after this mark, so that the frames of
// the plugin can be told from the runtime's and the host's.
const char MODULE_MARK[] = " @@";
// Leaks are module.rounds' and module.leaks' business (and the validator's
// own exit is not the plugin's); frames name their module.
const char OPTIONS[] = "detect_leaks=0:stack_trace_format='    #%n %p in %f %S @@%m'";

bool RuntimeLoaded()
{
    return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
}

// The compiler's runtime, as "cc -print-file-name" finds it; empty when it
// has none.
std::string RuntimePath()
{
    FILE* pipe = popen("cc -print-file-name=libasan.so 2>/dev/null", "r");
    if (!pipe)
        return "";
    char line[4096] = "";
    bool read = fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    std::string path = read ? std::string(line, strcspn(line, "\n")) : "";
    // Without the runtime the compiler echoes the bare name.
    return path.find('/') != std::string::npos && access(path.c_str(), R_OK) == 0 ? path : "";
}

std::string BaseName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// "    #1 0x7f in Overflow() /src/defect_plugin.cpp:250 @@/tmp/x/defect.so"
// as "Overflow() (defect_plugin.cpp:250)" when its module is module's file
// (loaded through a link of the same name, or the file itself). A module
// built without line tables gives "<null>" for the source: the function
// stands alone then.
bool FrameIn(const std::string& line, const std::string& module, std::string& frame)
{
    size_t mark = line.rfind(MODULE_MARK);
    size_t in = line.find(" in ");
    if (mark == std::string::npos || in == std::string::npos || BaseName(line.substr(mark + 3)) != BaseName(module))
        return false;
    std::string text = line.substr(in + 4, mark - in - 4);
    size_t space = text.rfind(' ');
    if (space == std::string::npos)
        frame = text;
    else if (text.compare(space + 1, std::string::npos, "<null>") == 0)
        frame = text.substr(0, space);
    else
        frame = text.substr(0, space) + " (" + BaseName(text.substr(space + 1)) + ")";
    return true;
}

// "heap-buffer-overflow" of "==12==ERROR: AddressSanitizer: heap-buffer-overflow on address ...".
std::string Kind(const std::string& line)
{
    const std::string after = "AddressSanitizer: ";
    size_t at = line.find(after);
    if (at == std::string::npos)
        return "";
    std::string kind = line.substr(at + after.size());
    return kind.substr(0, kind.find(' '));
}

} // namespace

bool RunUnderSanitizer(int argc, char** argv, std::string& error)
{
    if (getenv(REEXEC_MARK))
    {
        if (RuntimeLoaded())
            return true;
        error = "--sanitize: the AddressSanitizer runtime did not load";
        return false;
    }
    std::string runtime;
    if (!RuntimeLoaded())
    {
        runtime = RuntimePath();
        if (runtime.empty())
        {
            error =
                "--sanitize needs the compiler's AddressSanitizer runtime, which 'cc -print-file-name=libasan.so' "
                "does not find: install it (Debian: libasan8) or validate without --sanitize";
            return false;
        }
        const char* preload = getenv("LD_PRELOAD");
        setenv("LD_PRELOAD", (runtime + (preload && *preload ? ":" + std::string(preload) : "")).c_str(), 1);
    }
    const char* options = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", ((options && *options ? std::string(options) + ":" : "") + OPTIONS).c_str(), 1);
    setenv(REEXEC_MARK, "1", 1);
    std::vector<char*> args = {const_cast<char*>("vekhost")};
    args.insert(args.end(), argv, argv + argc);
    args.push_back(nullptr);
    fflush(stdout);
    execv("/proc/self/exe", args.data());
    error = std::string("--sanitize: cannot run vekhost again: ") + strerror(errno);
    return false;
}

void SetSanitizerReportPrefix(const std::string& prefix)
{
    typedef void (*PFN_SETREPORTPATH)(const char*);
    if (auto set = reinterpret_cast<PFN_SETREPORTPATH>(dlsym(RTLD_DEFAULT, "__sanitizer_set_report_path")))
        set(prefix.c_str());
}

bool SanitizerReport(const std::string& prefix, pid_t pid, const std::string& module, const std::string& step,
                     const std::string& kept, std::string& message)
{
    std::string file = prefix + "." + std::to_string(pid);
    std::ifstream in(file);
    if (!in)
        return false;
    std::string kind, frame, line;
    while (std::getline(in, line) && frame.empty())
    {
        if (kind.empty())
            kind = Kind(line);
        FrameIn(line, module, frame);
    }
    in.close();
    std::ifstream from(file, std::ios::binary);
    std::stringstream text;
    text << from.rdbuf();
    // Kept in the working folder, where a link of the report's name may
    // lie: the link is replaced, and what it names never written.
    std::string reason;
    bool keptIt = ReplaceFile(kept, text.str(), false, reason);
    unlink(file.c_str());
    message = "AddressSanitizer: " + (kind.empty() ? std::string("an error") : kind) + " in " +
              (frame.empty() ? "a frame outside the module" : frame) + ", in " + step +
              (keptIt ? ": the whole report is in " + kept : ": its report could not be kept (" + kept + ")");
    return true;
}
