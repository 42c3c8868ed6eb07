#ifndef DEP_LIBRARY_H
#define DEP_LIBRARY_H

// A library of a plugin's own, installed in a folder beside the plugin's.
extern "C" const char* DepGreeting();

#endif
