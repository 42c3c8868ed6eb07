/*
 * Demangles through the C++ ABI's function, whose malloc'd result is copied into a string before
 * it is freed.
 */
#include "demangle.h"

#include <cxxabi.h>
#include <stdlib.h>

std::string Demangle(const std::string& symbol)
{
    int status = 0;
    char* name = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : symbol;
    free(name);
    return text;
}
