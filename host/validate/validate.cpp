#include "validate.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "checkdef.h"
#include "checkrunner.h"
#include "gl/pngwriter.h"
#include "privatefolder.h"
#include "report.h"
#include "validateoptions.h"

namespace
{

int UsageError(const std::string& message)
{
    fprintf(stderr, "vekhost: validate: %s\n%s", message.c_str(), VALIDATE_USAGE);
    return 2;
}

int FileError(const std::string& message)
{
    fflush(stdout);
    fprintf(stderr, "vekhost: validate: %s\n", message.c_str());
    return 2;
}

void ListChecks()
{
    for (const CCheckDef& check : CheckDefs())
        printf("%-18s %s\n", check.name, check.description);
}

bool Readable(const std::string& path, std::string& error)
{
    int fd = open(path.c_str(), O_RDONLY);
    struct stat st;
    bool ok = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        error = "cannot read '" + path + "': " + (fd < 0 ? strerror(errno) : "not a regular file");
    if (fd >= 0)
        close(fd);
    return ok;
}

// Why a check is skipped, or empty when it runs: a check it depends on
// failed or was skipped (one that was not chosen does not count).
std::string SkipReason(const CCheckDef& check, const std::map<std::string, ECheckStatus>& done)
{
    for (const char* name : check.after)
    {
        auto it = done.find(name);
        if (it != done.end() && (it->second == CHECK_FAIL || it->second == CHECK_SKIP))
            return std::string("skipped: ") + name + (it->second == CHECK_FAIL ? " failed" : " was skipped");
    }
    return "";
}

class CValidator
{
public:
    explicit CValidator(const CValidateOptions& options)
        : mOptions(options), mbText(options.jsonFile != "-")
    {
    }

    // Validates one module into its section; false when its files could not
    // be prepared.
    bool Validate(const std::string& module, std::string& error)
    {
        CPrivateFolder folder;
        if (!folder.Make(module, error))
            return false;
        if (mbText)
            printf("%svalidating %s\n", mReports.empty() ? "" : "\n", module.c_str());
        fflush(stdout);
        mReports.push_back({module, {}});
        std::vector<CCheckResult>& results = mReports.back().checks;
        std::map<std::string, ECheckStatus> done;
        for (const CCheckDef& check : CheckDefs())
        {
            if (!mOptions.Chooses(check.name))
                continue;
            CCheckResult result;
            std::string skip = SkipReason(check, done);
            if (skip.empty())
                result = RunCheck(check, folder.Files(), mOptions.timeoutSeconds, mOptions.inProcess);
            else
                result = {check.name, CHECK_SKIP, skip, 0};
            done[check.name] = result.status;
            mbFailed = mbFailed || result.status == CHECK_FAIL;
            results.push_back(result);
            Show(result);
        }
        if (mbText)
            fputs(ClosingLine(results).c_str(), stdout);
        fflush(stdout);
        return true;
    }

    bool WriteJson(std::string& error) const
    {
        if (mOptions.jsonFile.empty())
            return true;
        std::string json = ReportJson(mReports);
        FILE* file = mbText ? fopen(mOptions.jsonFile.c_str(), "w") : stdout;
        bool ok = file && fputs(json.c_str(), file) >= 0;
        if (file && file != stdout)
            ok = fclose(file) == 0 && ok;
        if (!ok)
            error = "cannot write '" + mOptions.jsonFile + "': " + strerror(errno);
        return ok;
    }

    bool Failed() const { return mbFailed; }

private:
    void Show(const CCheckResult& result)
    {
        bool hidden = mOptions.onlyFailed && (result.status == CHECK_PASS || result.status == CHECK_SKIP);
        if (mbText && !hidden)
            fputs(ReportLine(result).c_str(), stdout);
        fflush(stdout);
    }

    const CValidateOptions& mOptions;
    bool mbText;
    bool mbFailed = false;
    std::vector<CModuleReport> mReports;
};

} // namespace

int RunValidate(int argc, char** argv)
{
    CValidateOptions options;
    std::string error;
    if (!ParseValidateOptions(argc, argv, options, error))
        return UsageError(error);
    if (options.help)
    {
        fputs(VALIDATE_HELP, stdout);
        return 0;
    }
    if (options.list)
    {
        ListChecks();
        return 0;
    }
    for (const std::string& module : options.modules)
        if (!Readable(module, error))
            return FileError(error);
    if (!options.jsonFile.empty() && options.jsonFile != "-" && !CanWriteFile(options.jsonFile, error))
        return FileError(error);
    CValidator validator(options);
    for (const std::string& module : options.modules)
        if (!validator.Validate(module, error))
            return FileError(error);
    if (!validator.WriteJson(error))
        return FileError(error);
    return validator.Failed() ? 1 : 0;
}
