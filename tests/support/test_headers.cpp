// The program that precompiles gtest's and gmock's headers for the test
// programs (vyr_test_headers in tests/CMakeLists.txt).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
