// The files of a drop taken as one batch: the last one loaded, refused
// names left out.

#include <SDL_events.h>

#include <gtest/gtest.h>

#include "window/dropbatch.h"

namespace
{

TEST(DropBatch, LoadsTheLastFileOfEachBatch)
{
    CDropBatch batch;
    CDropBatch::CLoad load;
    EXPECT_FALSE(batch.Take(SDL_DROPBEGIN, nullptr, load));
    EXPECT_FALSE(batch.Take(SDL_DROPFILE, "/maps/a.dat", load));
    EXPECT_FALSE(batch.Take(SDL_DROPFILE, "/maps/b.dat", load));
    EXPECT_FALSE(batch.Take(SDL_DROPFILE, "/maps/c.dat", load));
    ASSERT_TRUE(batch.Take(SDL_DROPCOMPLETE, nullptr, load));
    EXPECT_EQ("/maps/c.dat", load.file);
    EXPECT_EQ(2, load.skipped);

    // The next batch starts afresh.
    EXPECT_FALSE(batch.Take(SDL_DROPBEGIN, nullptr, load));
    EXPECT_FALSE(batch.Take(SDL_DROPFILE, "/maps/d.dat", load));
    ASSERT_TRUE(batch.Take(SDL_DROPCOMPLETE, nullptr, load));
    EXPECT_EQ("/maps/d.dat", load.file);
    EXPECT_EQ(0, load.skipped);

    // Text alone, or nothing, loads nothing.
    EXPECT_FALSE(batch.Take(SDL_DROPBEGIN, nullptr, load));
    EXPECT_FALSE(batch.Take(SDL_DROPTEXT, "some text", load));
    EXPECT_FALSE(batch.Take(SDL_DROPCOMPLETE, nullptr, load));
}

TEST(DropBatch, LeavesOutEachRefusedNameOnce)
{
    CDropBatch batch;
    batch.Refuse("/maps/run.dat");
    CDropBatch::CLoad load;
    batch.Take(SDL_DROPBEGIN, nullptr, load);
    EXPECT_FALSE(batch.Take(SDL_DROPFILE, "/maps/run.dat", load));
    EXPECT_FALSE(batch.Take(SDL_DROPCOMPLETE, nullptr, load));

    // The refusal was for that one drop: the same name later is loaded.
    batch.Take(SDL_DROPBEGIN, nullptr, load);
    batch.Take(SDL_DROPFILE, "/maps/run.dat", load);
    ASSERT_TRUE(batch.Take(SDL_DROPCOMPLETE, nullptr, load));
    EXPECT_EQ("/maps/run.dat", load.file);
}

} // namespace
