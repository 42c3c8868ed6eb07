#ifndef VEKHOST_TEST_VEKHOST_RUN_H
#define VEKHOST_TEST_VEKHOST_RUN_H

#include <string>
#include <vector>

#include "process.h"
#include "temp_dir.h"
#include "vyrrecord.h"

// Where the build put the programs and modules under test.
extern const char* const VEKHOST_PATH;
extern const char* const VYRGEN_PATH;
extern const char* const VYRVIEW_MODULE_DIR;
// The fixture plugins, each in a folder of its own under this one.
extern const char* const FIXTURE_MODULE_DIR;

// Runs vekhost with the arguments (standard input not a terminal).
CProcessResult RunVekhost(const std::vector<std::string>& args, const std::string& input = "",
                          const std::string& cwd = "");
// The same with "-q -m <the vyrview module folder>" in front.
CProcessResult RunVyrview(const std::vector<std::string>& args);

// A recording of the layout through the points, written into dir.
std::string WriteRecording(const CTempDir& dir, const std::string& name, EVyrLayout layout,
                           const std::vector<vyrposition_t>& points);
std::string WriteRecording(const CTempDir& dir, const std::string& name, const vyrrecord_t& record);

// The GL trace lines (those that begin with "gl") of an output.
std::vector<std::string> TraceLines(const std::string& out);

#endif
