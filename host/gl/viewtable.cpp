/*
 * Holds one table of view descriptions, indexed directly by kind and searched by preset word.
 */
#include "viewtable.h"

#include <string.h>

namespace
{

// The rows must stay in EViewKind order, because ViewDef uses the kind as the index.
const CViewDef VIEWS[VIEW_KIND_COUNT] = {
    {VIEW_YZ, "YZ side", "yz", '4', "side", "the side", {1, 2, 0}},
    {VIEW_XZ, "XZ front", "xz", '3', "front", "the front", {0, 2, 1}},
    {VIEW_XY, "XY top", "xy", '2', "top", "above", {0, 1, 2}},
    {VIEW_3D, "3D", "3d", '1', "perspective", "its camera", {0, 1, 2}},
};

} // namespace

const CViewDef& ViewDef(EViewKind kind)
{
    return VIEWS[kind];
}

const CViewDef* ViewByPreset(const char* word)
{
    for (const CViewDef& view : VIEWS)
        if (strcmp(view.preset, word) == 0)
            return &view;
    return nullptr;
}
