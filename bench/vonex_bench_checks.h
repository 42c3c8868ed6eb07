#ifndef VONEX_BENCH_CHECKS_H
#define VONEX_BENCH_CHECKS_H

#include <unordered_map>

#include "vonex.h"

// Counts every call of CVonexClient::CheckSetActive, by client, while a
// count is set (null: none), whoever makes it: the server's, the reference
// server's and the floors' calls alike. The benchmark is linked with the
// function wrapped (--wrap), so that the library itself stays as it ships;
// outside a count the wrapper costs every caller the same test.
void CountChecks(std::unordered_map<const CVonexClient*, int>* pCounts);

#endif
