// SPDX-License-Identifier: MIT
#ifndef VEKTYPES_H
#define VEKTYPES_H

/// Scalar types and small records shared by the editor host and its plugins.

typedef float vec_t;
typedef bool qboolean;

/// Orientation of a 2D view, named by the two axes it shows.
enum VIEWTYPE
{
    YZ = 0,
    XZ = 1,
    XY = 2
};

/// A file type offered in the host's file dialogs; the texts are the caller's
/// and must outlive the registration.
struct filetype_t
{
    filetype_t() : name(nullptr), pattern(nullptr) {}
    filetype_t(const char* n, const char* p) : name(n), pattern(p) {}
    const char* name;
    const char* pattern;
};

#endif
