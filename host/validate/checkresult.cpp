/*
 * Turns a status into its report word or JSON name; both arrays follow ECheckStatus's order.
 */
#include "checkresult.h"

namespace
{

const char* const WORDS[4] = {"PASS", "FAIL", "WARN", "SKIP"};
const char* const NAMES[4] = {"pass", "fail", "warn", "skip"};

} // namespace

const char* StatusWord(ECheckStatus status)
{
    return WORDS[status];
}

const char* StatusName(ECheckStatus status)
{
    return NAMES[status];
}
