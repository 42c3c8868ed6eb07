#ifndef LOG_CAPTURE_H
#define LOG_CAPTURE_H

#include <stdarg.h>

#include <string>

#include <gtest/gtest.h>

// The tests' log sink: collects every module-system line of the host's copy
// (and of every module that adopted it).
void CaptureLog(const char* format, va_list args);

// Everything captured since the last call.
std::string TakeLog();

// printf-style formatting, for expected lines holding addresses.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text with every address ("0x..." as %p prints it) replaced by "<ptr>":
// for lines about descriptors that live inside a module.
std::string MaskPointers(const std::string& text);

// The path of a fixture module folder (with its trailing separator), or of a
// file in it.
std::string FixturePath(const std::string& folder, const std::string& file = "");

// Whether the shared object at path is loaded in this process.
bool IsLoaded(const std::string& path);

// Installs the capturing sink in this copy of the library for one test, and
// removes it again afterwards.
class LogTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

#endif
