#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <stdarg.h>
#include <stddef.h>

#include <string>

// Log sinks that format every message, so that each argument is read in full
// as a real console would, and then drop the text.
void fuzz_discard_printf(const char* format, ...);
void fuzz_discard_vprintf(const char* format, va_list args);

// A path of the given name inside a private directory made on first use and
// removed when the process exits.
std::string fuzz_scratch_path(const char* name);

// Writes the bytes to the file; stops the run when that fails.
void fuzz_write_file(const std::string& path, const unsigned char* data, size_t size);

// Reports a broken invariant and stops the run, which libFuzzer counts as a
// finding.
[[noreturn]] void fuzz_fail(const char* what);

#endif
