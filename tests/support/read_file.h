#ifndef TEST_READ_FILE_H
#define TEST_READ_FILE_H

#include <string>

// The bytes of the file at path; empty when it cannot be read.
std::string ReadFile(const std::string& path);

#endif
