#ifndef VEKHOST_CHECKRESULT_H
#define VEKHOST_CHECKRESULT_H

#include <string>

enum ECheckStatus
{
    CHECK_PASS,
    CHECK_FAIL,
    CHECK_WARN,
    CHECK_SKIP
};

// What one check found: its verdict, a one-line message saying what was seen
// (and, when it is not a pass, how to fix it) and how long it took.
struct CCheckResult
{
    std::string name;
    ECheckStatus status = CHECK_FAIL;
    std::string message;
    double seconds = 0;
    // What gave a failure: the check's own verdict ("check"), an abnormal
    // end of its process ("crash") or its time limit ("timeout").
    std::string reason = "check";
};

// "PASS", "FAIL", "WARN" or "SKIP" for the report; lower case for JSON.
const char* StatusWord(ECheckStatus status);
const char* StatusName(ECheckStatus status);

#endif
