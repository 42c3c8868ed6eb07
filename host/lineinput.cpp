/*
 * Prompts, then collects characters up to a newline or the end of input; a last line without a
 * newline still counts.
 */
#include "lineinput.h"

#include <stdio.h>

bool ReadLine(const char* prompt, std::string& line)
{
    fputs(prompt, stdout);
    fflush(stdout);
    line.clear();
    int c;
    while ((c = getchar()) != EOF && c != '\n')
        line += (char)c;
    if (c == EOF && line.empty())
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
