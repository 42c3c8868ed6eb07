#ifndef VEKHOST_REPORT_H
#define VEKHOST_REPORT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "checkresult.h"

// One module's section of the report.
struct CModuleReport
{
    std::string module;
    std::vector<CCheckResult> checks;
};

// "PASS  load.symbols        dlopen bound every symbol", with a line end.
std::string ReportLine(const CCheckResult& result);
// "N passed, N failed, N warned, N skipped", with a line end.
std::string ClosingLine(const std::vector<CCheckResult>& results);

// {"version": ..., "seed": N, "modules": [{"module": PATH, "checks": [{"name": ...,
// "status": ..., "message": ..., "seconds": ...}]}]}, with a line end; a
// failed check also has "reason": "check", "crash" or "timeout".
std::string ReportJson(const std::vector<CModuleReport>& modules, uint64_t seed);

// A JSON string literal, itself well-formed UTF-8: a byte that starts no
// well-formed UTF-8 character (a surrogate's, an overlong form's) is written
// as the text \xNN, and control characters are escaped.
std::string JsonString(const std::string& text);

#endif
