#ifndef VEKHOST_NUMBERTEXT_H
#define VEKHOST_NUMBERTEXT_H

#include <stddef.h>

// The most characters a number takes as AppendShortest writes it.
const size_t SHORTEST_NUMBER_MAX = 32;

// Writes value at out in the fewest digits that read back as the same
// float (or double), as JSON and every reader of decimal text take it;
// returns the end of what was written. No NUL is added.
char* AppendShortest(char* out, float value);
char* AppendShortest(char* out, double value);

#endif
