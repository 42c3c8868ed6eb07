#include "checkresult.h"

const char* StatusWord(ECheckStatus status)
{
    switch (status)
    {
    case CHECK_PASS:
        return "PASS";
    case CHECK_FAIL:
        return "FAIL";
    case CHECK_WARN:
        return "WARN";
    case CHECK_SKIP:
        return "SKIP";
    }
    return "FAIL";
}

const char* StatusName(ECheckStatus status)
{
    switch (status)
    {
    case CHECK_PASS:
        return "pass";
    case CHECK_FAIL:
        return "fail";
    case CHECK_WARN:
        return "warn";
    case CHECK_SKIP:
        return "skip";
    }
    return "fail";
}
