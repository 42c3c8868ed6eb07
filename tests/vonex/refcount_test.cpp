#include <gtest/gtest.h>

#include "irefcount.h"

namespace
{

class Probe : public IRefCounted
{
public:
    explicit Probe(bool* destroyed) : mpDestroyed(destroyed) {}
    ~Probe() override { *mpDestroyed = true; }

private:
    bool* mpDestroyed;
};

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
