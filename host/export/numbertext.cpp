/*
 * Formats numbers through std::to_chars, which ignores the locale: 0.1f gives 0.1 everywhere.
 */
#include "numbertext.h"

#include <charconv>

char* AppendShortest(char* out, float value)
{
    return std::to_chars(out, out + SHORTEST_NUMBER_MAX, value).ptr;
}

char* AppendShortest(char* out, double value)
{
    return std::to_chars(out, out + SHORTEST_NUMBER_MAX, value).ptr;
}
