/*
 * Looks up a view's fixed description with its kind as the index, so the rows keep EViewKind's
 * order.
 */
#include "viewtable.h"

namespace
{

const CViewDef VIEWS[VIEW_KIND_COUNT] = {
    {VIEW_YZ, "YZ side", "yz", '4', {1, 2, 0}},
    {VIEW_XZ, "XZ front", "xz", '3', {0, 2, 1}},
    {VIEW_XY, "XY top", "xy", '2', {0, 1, 2}},
    {VIEW_3D, "3D", "3d", '1', {0, 1, 2}},
};

} // namespace

const CViewDef& ViewDef(EViewKind kind)
{
    return VIEWS[kind];
}
