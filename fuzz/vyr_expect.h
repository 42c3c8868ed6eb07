#ifndef VYR_EXPECT_H
#define VYR_EXPECT_H

#include <stddef.h>
#include <stdint.h>

// What loading a file must do to the record, worked out from the file's bytes
// alone by the format's rules, independently of the loader.
enum EVyrOutcome
{
    VYR_KEPT = 0,   // refused before the record is touched
    VYR_EMPTY = 1,  // refused after the record was emptied
    VYR_LOADED = 2
};

typedef struct vyrexpect_s
{
    EVyrOutcome outcome;
    // For a loaded file: the layout's header size and whether it is the
    // fixed version-3 layout.
    int32_t headersize;
    bool v3hack;
} vyrexpect_t;

vyrexpect_t vyr_expect(const unsigned char* data, size_t length);

#endif
