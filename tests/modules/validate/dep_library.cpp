/*
 * Returns a string literal, so the pointer stays valid without being freed.
 */
#include "dep_library.h"

extern "C" const char* DepGreeting()
{
    return "hello from the plugin's own library";
}
