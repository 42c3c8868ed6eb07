/*
 * Checks that a new object starts with one reference and that the DecRef giving up the last one
 * destroys it, seen through the flag handed to the probe.
 */
#include <gtest/gtest.h>

#include "irefcount.h"
#include "watched.h"

namespace
{

using Probe = Watched<IRefCounted>;

TEST(RefCount, ReleasingTheOnlyReferenceDestroys)
{
    bool destroyed = false;
    IRefCounted* object = new Probe(&destroyed);
    object->DecRef();
    EXPECT_TRUE(destroyed);
}

TEST(RefCount, ReleasingOneOfTwoReferencesKeepsTheObject)
{
    bool destroyed = false;
    Probe* object = new Probe(&destroyed);
    object->IncRef();
    object->DecRef();
    EXPECT_FALSE(destroyed);
    object->DecRef();
    EXPECT_TRUE(destroyed);
}

} // namespace
