/*
 * Builds the starting inputs for fuzzing the load of a vyr record. Each table entry shapes a fresh
 * record, vyr_record_bytes turns it into file bytes, and seed_vyr_load writes those bytes behind
 * one leading choice byte. Every shape is written twice, once with choice 0 and once with a choice
 * that rotates from seed to seed. Two inputs too short to hold a header are spelled out by hand at
 * the end.
 */
#include <stdint.h>

#include <functional>

#include "seeds.h"
#include "vyrrecord.h"

namespace
{

typedef struct vyrseed_s
{
    const char* name;
    std::function<void(vyrrecord_t&)> shape;
} vyrseed_t;

// Replaces the layout and all positions but no other field, so a shape calls it first and then
// overrides what it wants to spoil. Node i lies at (i, 2i, i - 64): node 3 is at (3, 6, -61), and
// no two nodes coincide.
void nodes(vyrrecord_t& rec, EVyrLayout layout, int count)
{
    rec.layout = layout;
    rec.positions.clear();
    for (int i = 0; i < count; i++)
        rec.positions.push_back({(float)i, (float)(2 * i), -64.0f + i});
}

const vyrseed_t SEEDS[] = {
    {"v2-one-node", [](vyrrecord_t& r) { nodes(r, VYR_V2, 1); }},
    {"v2-five-nodes", [](vyrrecord_t& r) { nodes(r, VYR_V2, 5); }},
    {"unfixed-one-node", [](vyrrecord_t& r) { nodes(r, VYR_V3_UNFIXED, 1); }},
    {"unfixed-five-nodes", [](vyrrecord_t& r) { nodes(r, VYR_V3_UNFIXED, 5); }},
    {"fixed-two-nodes", [](vyrrecord_t& r) { nodes(r, VYR_V3_FIXED, 2); }},
    {"fixed-five-nodes", [](vyrrecord_t& r) { nodes(r, VYR_V3_FIXED, 5); }},
    {"mapname-without-nul", [](vyrrecord_t& r) { nodes(r, VYR_V2, 2); r.mapname = std::string(64, 'm'); }},
    {"v2-header-only-76", [](vyrrecord_t& r) { nodes(r, VYR_V2, 0); }},
    {"v2-77-bytes-count-0", [](vyrrecord_t& r) { nodes(r, VYR_V2, 0); r.extra_bytes = 1; }},
    {"v2-trailing-partial-node", [](vyrrecord_t& r) { nodes(r, VYR_V2, 5); r.extra_bytes = 3; }},
    {"v2-count-too-small", [](vyrrecord_t& r) { nodes(r, VYR_V2, 3); r.nodecount = 2; }},
    {"v2-negative-count", [](vyrrecord_t& r) { nodes(r, VYR_V2, 2); r.nodecount = -1; }},
    {"v2-huge-count", [](vyrrecord_t& r) { nodes(r, VYR_V2, 2); r.nodecount = INT32_MAX; }},
    {"v2-count-zero", [](vyrrecord_t& r) { nodes(r, VYR_V2, 2); r.nodecount = 0; }},
    {"v2-truncated", [](vyrrecord_t& r) { nodes(r, VYR_V2, 3); r.truncate_to = 80; }},
    {"version-4", [](vyrrecord_t& r) { nodes(r, VYR_V2, 1); r.version = 4; }},
    {"version-negative", [](vyrrecord_t& r) { nodes(r, VYR_V3_UNFIXED, 1); r.version = -3; }},
    {"v3-exactly-88", [](vyrrecord_t& r) { nodes(r, VYR_V3_UNFIXED, 0); }},
    {"unfixed-gravity-mismatch", [](vyrrecord_t& r) { nodes(r, VYR_V3_UNFIXED, 3); r.gravity2 = 1000; }},
    {"unfixed-partial-node", [](vyrrecord_t& r) { nodes(r, VYR_V3_UNFIXED, 2); r.extra_bytes = 7; }},
    {"fixed-node0-not-0", [](vyrrecord_t& r) { nodes(r, VYR_V3_FIXED, 3); r.node0_number = 7; }},
    {"fixed-one-node", [](vyrrecord_t& r) { nodes(r, VYR_V3_FIXED, 1); }},
    {"fixed-one-node-gravity-1", [](vyrrecord_t& r) { nodes(r, VYR_V3_FIXED, 1); r.gravity = 1; }},
    {"fixed-partial-node", [](vyrrecord_t& r) { nodes(r, VYR_V3_FIXED, 3); r.extra_bytes = 19; }},
    {"v3-malformed", [](vyrrecord_t& r) { nodes(r, VYR_V3_UNFIXED, 2); r.nodecount = 9; }},
};

// The first byte chooses the record's content before the load: nothing, or a
// recording of version 2, unfixed or fixed layout.
const unsigned char EARLIER_CHOICES = VYR_LAYOUT_COUNT + 1;

} // namespace

void seed_vyr_load(const std::string& dir)
{
    unsigned char earlier = 1;
    for (const vyrseed_t& seed : SEEDS)
    {
        // A new record for each seed keeps one shape's overrides out of the next.
        vyrrecord_t rec;
        seed.shape(rec);
        std::vector<unsigned char> file = vyr_record_bytes(rec);
        for (unsigned char choice : {(unsigned char)0, earlier})
        {
            // The choice byte comes first and the file starts at the second byte. The same number
            // ends the name, which keeps a seed's two inputs apart.
            std::vector<unsigned char> input(1, choice);
            input.insert(input.end(), file.begin(), file.end());
            seed_write(dir, std::string(seed.name) + "-" + std::to_string(choice), input);
        }
        // Steps from 1 up to VYR_LAYOUT_COUNT and back to 1, skipping 0 because the inner loop
        // already writes it.
        earlier = earlier % (EARLIER_CHOICES - 1) + 1;
    }
    seed_write(dir, "empty-file-0", {0});
    // Choice 2, then a file whose single byte is 3.
    seed_write(dir, "one-byte-file-2", {2, 3});
}
