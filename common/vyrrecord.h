#ifndef VYRRECORD_H
#define VYRRECORD_H

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "vyrformat.h"

// Writes Velotrace recordings: well-formed ones in any of the three layouts,
// and, through the overrides, deliberately broken ones.

typedef struct vyrposition_s
{
    float x;
    float y;
    float z;
} vyrposition_t;

typedef struct vyrrecord_s
{
    EVyrLayout layout = VYR_V2;
    // Copied into the map name's field and NUL-padded; a name as long as the
    // field or longer fills it with its first characters and leaves no NUL.
    std::string mapname = "ashfen";
    int32_t gravity = 800;
    int32_t pmove_fixed = 0;
    int32_t pmove_msec = 8;
    // Written by the unfixed layout only.
    int32_t gravity2 = 800;
    // Node i is numbered i and holds positions[i].
    std::vector<vyrposition_t> positions;

    // Deliberate breakage; each one unset writes the well-formed value.
    std::optional<int32_t> version;
    std::optional<int32_t> nodecount;
    std::optional<int32_t> node0_number;
    // Zero bytes appended after the last node.
    size_t extra_bytes = 0;
    // The file is cut to this many bytes.
    std::optional<size_t> truncate_to;
} vyrrecord_t;

// Header size of a layout, where its first node begins.
size_t vyr_record_header_size(EVyrLayout layout);

// The bytes of the recording, little-endian.
std::vector<unsigned char> vyr_record_bytes(const vyrrecord_t& rec);

// Writes the recording's bytes to the named file; false when the file cannot
// be written.
bool vyr_record_write(const vyrrecord_t& rec, const char* path);

#endif
