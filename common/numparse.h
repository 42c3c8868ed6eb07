#ifndef VYR_NUMPARSE_H
#define VYR_NUMPARSE_H

#include <stdint.h>

#include <string>

// Numbers of the command lines of vekhost and vyrgen: the whole text must be
// the number, or the parse fails.

// A decimal integer from min to max, in the form strtoll reads.
bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t& value);

// A finite number, in the form strtof reads.
bool ParseFloat(const std::string& text, float& value);

#endif
