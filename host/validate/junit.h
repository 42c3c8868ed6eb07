#ifndef VEKHOST_JUNIT_H
#define VEKHOST_JUNIT_H

#include <string>
#include <vector>

#include "report.h"

// The report as JUnit XML, for CI: a test suite per module, a test case per
// check; a failure carries its message and reason, a skip its reason, and a
// warning is a passed case whose message is its output.
std::string ReportJunit(const std::vector<CModuleReport>& modules);

// text fit for an XML attribute or element: markup characters as entities,
// control characters XML cannot hold as '?'.
std::string XmlText(const std::string& text);

#endif
