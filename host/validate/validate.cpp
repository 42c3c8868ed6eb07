/*
 * Carries the validate command from its arguments to its exit code: 0 when no check failed, 1 when
 * one did, 2 when the options or a file stopped the run. The options, the input files, the
 * configuration and the report targets are tried first, so that a mistake shows before any check
 * runs. One CValidator then takes the modules in turn and gathers their results, and the JSON and
 * JUnit reports are written after the last module. When the JSON goes to standard output, the text
 * lines are held back to keep it parseable.
 */
#include "validate.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "checkdef.h"
#include "checkschedule.h"
#include "checksupervisor.h"
#include "gl/pngwriter.h"
#include "junit.h"
#include "logcapture.h"
#include "privatefolder.h"
#include "report.h"
#include "reportfile.h"
#include "sanitizerrun.h"
#include "sequences.h"
#include "services/regularfile.h"
#include "services/terminaltext.h"
#include "signalcleanup.h"
#include "validateoptions.h"
#include "vonex.h"

namespace
{

// The messages quote what the user and the modules named, which a terminal
// is shown escaped.
int UsageError(const std::string& message)
{
    PrintfTerminalText(stderr, "vekhost: validate: %s\n%s", message.c_str(), VALIDATE_USAGE);
    return 2;
}

int FileError(const std::string& message)
{
    // Text still buffered for standard output goes out first, so that the error comes after it on
    // a shared terminal.
    fflush(stdout);
    PrintfTerminalText(stderr, "vekhost: validate: %s\n", message.c_str());
    return 2;
}

void ListChecks()
{
    for (const CCheckDef& check : CheckDefs())
        printf("%-18s %s\n", check.name, check.description);
}

// Looked at before it is opened, and opened without blocking, so that a
// FIFO named by mistake is refused rather than waited on.
bool Readable(const std::string& path, std::string& error)
{
    std::string refusal = "cannot read '" + path + "': ";
    if (!IsOpenableFile(path))
    {
        error = refusal + NOT_A_REGULAR_FILE;
        return false;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        error = refusal + strerror(errno);
        return false;
    }
    // It may have been replaced since it was looked at.
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        error = refusal + NOT_A_REGULAR_FILE;
    close(fd);
    return ok;
}

// The module server parses the configuration file as vekhost's does, once
// here, so that a file it cannot use is refused before any check runs.
bool ConfigParses(const std::string& file, std::string& error)
{
    CVonexServer server;
    bool parsed = server.Initialize(file.c_str(), CaptureLogSink);
    // The server serves this one parse, and is shut down whether or not it succeeded.
    server.Shutdown();
    ClearCapturedLog();
    if (!parsed)
        error = "cannot read the module configuration file '" + file + "' (missing, or not well-formed XML)";
    return parsed;
}

bool CanWrite(const std::string& file, std::string& error)
{
    // An empty name means that no report was asked for.
    return file.empty() || file == "-" || CanWriteFile(file, error);
}

// A report replaces an earlier one only once it is written whole.
bool WriteReport(const std::string& file, const std::string& text, std::string& error)
{
    std::string reason;
    // With followLink true, a link at the report's path stays and the file it names is replaced.
    if (ReplaceFile(file, text, true, reason))
        return true;
    error = "cannot write '" + file + "': " + reason;
    return false;
}

// Gathers the results of successive Validate calls; the reports and the exit code are taken from
// it once they are done. It refers to the options rather than copying them, so they must outlive
// it.
class CValidator
{
public:
    explicit CValidator(const CValidateOptions& options)
        : mOptions(options), mInputs{options.answers, options.configFile, options.companions},
          mbText(options.jsonFile != "-")
    {
    }

    // Validates one module into its section; false when its files could not
    // be prepared.
    bool Validate(const std::string& module, std::string& error)
    {
        CPrivateFolder folder;
        // A failure here adds no entry to mReports, and RunValidate then ends without writing
        // either report.
        if (!folder.Make(module, mInputs, error))
            return false;
        if (mbText)
            PrintfTerminalText(stdout, "%svalidating %s\n", mReports.empty() ? "" : "\n", module.c_str());
        // Flushed before the checks start: a forked process would inherit what is still buffered
        // and could print it a second time.
        fflush(stdout);
        std::vector<const CCheckDef*> chosen;
        for (const CCheckDef& check : CheckDefs())
            if (mOptions.Chooses(check.name))
                chosen.push_back(&check);
        CRunSettings settings;
        settings.timeoutSeconds = mOptions.timeoutSeconds;
        settings.inProcess = mOptions.inProcess;
        settings.slowMs = mOptions.slowMs;
        settings.seed = mOptions.seed;
        settings.repeat = mOptions.repeat;
        settings.sanitize = mOptions.sanitize;
        // Set before RunChecks, because the prefix reaches just the processes started after it; it
        // is set again for each module, whose files it is made from.
        if (mOptions.sanitize)
            SetSanitizerReportPrefix(SanitizerReportPrefix(folder.Files()));
        std::vector<CCheckResult> results;
        RunChecks(chosen, folder.Files(), settings, mOptions.jobs, [&](const CCheckResult& done) {
            // The strict change is made on a copy before anything uses it, so that the line shown,
            // the closing line, the reports and the exit code agree on the status.
            CCheckResult result = done;
            if (mOptions.strict && result.status == CHECK_WARN)
                result.status = CHECK_FAIL;
            // Once set, this stays set: a failure in the first module still gives exit code 1 when
            // the later ones pass.
            mbFailed = mbFailed || result.status == CHECK_FAIL;
            results.push_back(result);
            Show(result);
        });
        mReports.push_back({module, results});
        if (mbText)
            fputs(ClosingLine(results).c_str(), stdout);
        fflush(stdout);
        return true;
    }

    bool WriteJson(std::string& error) const
    {
        if (mOptions.jsonFile.empty())
            return true;
        std::string json = ReportJson(mReports, mOptions.seed);
        // Without text the JSON's target is standard output itself, so it is printed there rather
        // than put in place of a file.
        if (mbText)
            return WriteReport(mOptions.jsonFile, json, error);
        if (fputs(json.c_str(), stdout) >= 0)
            return true;
        error = "cannot write '-': " + std::string(strerror(errno));
        return false;
    }

    bool WriteJunit(std::string& error) const
    {
        return mOptions.junitFile.empty() || WriteReport(mOptions.junitFile, ReportJunit(mReports), error);
    }

    bool Failed() const { return mbFailed; }

private:
    void Show(const CCheckResult& result)
    {
        // This hides passes and skips from the text alone: warnings are still shown, and the
        // reports hold all results.
        bool hidden = mOptions.onlyFailed && (result.status == CHECK_PASS || result.status == CHECK_SKIP);
        if (mbText && !hidden)
            PutTerminalText(stdout, ReportLine(result));
        fflush(stdout);
    }

    const CValidateOptions& mOptions;
    CModuleInputs mInputs;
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
        fputs(ValidateHelp().c_str(), stdout);
        return 0;
    }
    if (options.list)
    {
        ListChecks();
        return 0;
    }
    MakeTemporaryFolderAbsolute();
    std::vector<std::string> inputs = options.modules;
    inputs.insert(inputs.end(), options.answers.begin(), options.answers.end());
    inputs.insert(inputs.end(), options.companions.begin(), options.companions.end());
    if (!options.configFile.empty())
        inputs.push_back(options.configFile);
    for (const std::string& input : inputs)
        if (!Readable(input, error))
            return FileError(error);
    if (!options.configFile.empty() && !ConfigParses(options.configFile, error))
        return FileError(error);
    // Tried now, so that a report that cannot be written is known before a long run rather than
    // after it.
    if (!CanWrite(options.jsonFile, error) || !CanWrite(options.junitFile, error))
        return FileError(error);
    // When this runs the program again, all the steps above happen a second time in the new run.
    // It therefore stands before the seed is drawn and printed, which happens once.
    if (options.sanitize && !RunUnderSanitizer(argc, argv, error))
        return FileError(error);
    // Installed after the step above, since an exec sets caught signals back to their default, and
    // before the first private folder is made.
    RemoveLeftoversOnSignal();
    // What a check leaves running when the module kills the check's own
    // supervisor comes here, to be ended.
    if (!options.inProcess)
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Asking hasSeed rather than comparing with zero keeps 0 usable as a seed. The drawn seed is
    // stored in the options, so that the line printed, the checks of all modules and the JSON
    // share it.
    if (!options.hasSeed)
        options.seed = FreshSeed();
    if (options.jsonFile != "-")
        printf("seed %llu (--seed %llu runs the same sequences again)\n", (unsigned long long)options.seed,
               (unsigned long long)options.seed);
    CValidator validator(options);
    for (const std::string& module : options.modules)
        if (!validator.Validate(module, error))
            return FileError(error);
    // The JSON comes first, and when it fails the JUnit report is not attempted.
    if (!validator.WriteJson(error) || !validator.WriteJunit(error))
        return FileError(error);
    // Warnings do not count here unless strict has turned them into failures.
    return validator.Failed() ? 1 : 0;
}
