/*
 * Wraps RunProcess with the paths the build supplies as macros, and prepares recordings and trace
 * lines for the tests. RunVyrview adds its options and goes through RunVekhost, which puts the
 * program path in front.
 */
#include "vekhost_run.h"

const char* const VEKHOST_PATH = VEKHOST_BIN;
const char* const VYRGEN_PATH = VYRGEN_BIN;
const char* const VYRVIEW_MODULE_DIR = VYRVIEW_DIR;
const char* const FIXTURE_MODULE_DIR = FIXTURE_DIR;

CProcessResult RunVekhost(const std::vector<std::string>& args, const std::string& input, const std::string& cwd)
{
    std::vector<std::string> argv = {VEKHOST_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, input, cwd);
}

CProcessResult RunVyrview(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"-q", "-m", VYRVIEW_MODULE_DIR};
    // The caller's arguments follow the fixed ones, so the module folder stays paired with -m.
    all.insert(all.end(), args.begin(), args.end());
    return RunVekhost(all);
}

std::string WriteRecording(const CTempDir& dir, const std::string& name, const vyrrecord_t& record)
{
    std::string path = dir.File(name);
    // The write's result is not passed on: the returned path alone does not prove that the file
    // exists.
    vyr_record_write(record, path.c_str());
    return path;
}

std::string WriteRecording(const CTempDir& dir, const std::string& name, EVyrLayout layout,
                           const std::vector<vyrposition_t>& points)
{
    vyrrecord_t record;
    record.layout = layout;
    record.positions = points;
    return WriteRecording(dir, name, record);
}

std::vector<std::string> TraceLines(const std::string& out)
{
    std::vector<std::string> trace;
    // A line shorter than two characters compares unequal and is dropped.
    for (const std::string& line : Lines(out))
        if (line.compare(0, 2, "gl") == 0)
            trace.push_back(line);
    return trace;
}
