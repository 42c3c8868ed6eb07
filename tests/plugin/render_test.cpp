/*
 * Checks the renderer against the list of GL calls the fake host records. A test loads a recording
 * from a file, lets the host redraw its hooked windows and compares the calls with what Strip
 * builds from the same recording. Register has to come before a redraw, for it hooks the renderer
 * and gives it the record. Reference counting is tested through both window interfaces.
 */
#include <string.h>

#include "plugin_fixture.h"

namespace
{

class VyrRender : public CPluginTest
{
protected:
    void SetUp() override
    {
        CPluginTest::SetUp();
        // TearDown cleans this record up even in tests that load nothing, so it must not start
        // with indeterminate pointers.
        memset(&mVyr, 0, sizeof(mVyr));
    }

    void TearDown() override
    {
        vyr_cleanup(&mVyr);
        CPluginTest::TearDown();
    }

    // A failed ASSERT_TRUE returns from this helper, not from the calling test. ClearCalls drops
    // earlier hook calls, so that mGL starts empty for the next redraw.
    void Load(const vyrrecord_t& rec)
    {
        ASSERT_TRUE(vyr_load(&mVyr, Write(rec).c_str(), Console()));
        mHost.ClearCalls();
    }

    // The calls a redraw of the recording makes: its nodes' positions, each
    // read from 4 bytes into its node, nodes 20 bytes apart.
    std::vector<FakeGLCall_t> Strip(const vyrrecord_t& rec) const
    {
        std::vector<FakeGLCall_t> calls = {FakeGL("PushAttrib", 0x000FFFFF), FakeGL("Color4f", 0, {1.0f, 0.0f, 0.0f, 1.0f}),
                                           FakeGL("Begin", 3)};
        // With a header of H bytes, node 2 is read from buf + H + 44. Comparing addresses shows
        // that the renderer passes pointers into the loaded buffer.
        const unsigned char* first = mVyr.buf + vyr_record_header_size(rec.layout) + 4;
        for (size_t i = 0; i < rec.positions.size(); i++)
        {
            const vyrposition_t& p = rec.positions[i];
            calls.push_back(FakeGL("Vertex3fv", 0, {p.x, p.y, p.z}, first + 20 * i));
        }
        calls.push_back(FakeGL("End"));
        calls.push_back(FakeGL("PopAttrib"));
        return calls;
    }

    vyr_t mVyr;
    CVyrRender mRender;
};

// A heap renderer that tells when it is destroyed.
class CProbeRender : public CVyrRender
{
public:
    explicit CProbeRender(bool* pDestroyed) : mpDestroyed(pDestroyed) {}
    ~CProbeRender() override { *mpDestroyed = true; }

private:
    bool* mpDestroyed;
};

TEST_F(VyrRender, StartsWithOneReferenceAndNoRecord)
{
    EXPECT_EQ(mRender.refCount, 1);
    EXPECT_EQ(mRender.m_pvyr, nullptr);
}

TEST_F(VyrRender, RegisterHooksThe2DWindowThenThe3DWindow)
{
    mRender.Register(&mVyr);

    EXPECT_EQ(mRender.m_pvyr, &mVyr);
    std::vector<FakeGLCall_t> hooks = {
        FakeGL("HookGL2DWindow", 0, {}, static_cast<IGL2DWindow*>(&mRender)),
        FakeGL("HookGL3DWindow", 0, {}, static_cast<IGL3DWindow*>(&mRender)),
    };
    EXPECT_EQ(mHost.mGL, hooks);
}

TEST_F(VyrRender, DrawsNothingBeforeRegister)
{
    Load(Recording(VYR_V2, 3));

    mRender.Draw3D();

    EXPECT_TRUE(mHost.mGL.empty());
}

TEST_F(VyrRender, DrawsOneRedLineStripThroughTheNodesInFileOrder)
{
    // One registration serves the loads below: the renderer keeps the address of mVyr, whose
    // contents change, and clearing the calls leaves the hook in place.
    mRender.Register(&mVyr);
    for (EVyrLayout layout : {VYR_V2, VYR_V3_UNFIXED, VYR_V3_FIXED})
        for (int n : {1, 2, 7})
        {
            // A one-node fixed recording is refused (it reads as unfixed).
            if (layout == VYR_V3_FIXED && n == 1)
                continue;
            SCOPED_TRACE(testing::Message() << "layout " << layout << ", " << n << " nodes");
            vyrrecord_t rec = Recording(layout, n);
            Load(rec);

            mHost.Redraw3D();

            EXPECT_EQ(mHost.mGL, Strip(rec));
        }
}

TEST_F(VyrRender, DrawsNothingForAnEmptyRecord)
{
    mRender.Register(&mVyr);
    mHost.ClearCalls();
    mHost.Redraw3D();
    EXPECT_TRUE(mHost.mGL.empty());

    Load(Recording(VYR_V2, 2));
    vyr_cleanup(&mVyr);
    mHost.Redraw3D();
    EXPECT_TRUE(mHost.mGL.empty());

    Load(Recording(VYR_V2, 2));
    // This refusal comes after the earlier recording has been dropped, so the redraw finds an
    // empty record.
    vyrrecord_t version4 = Recording(VYR_V2, 2);
    version4.version = 4;
    EXPECT_FALSE(vyr_load(&mVyr, Write(version4, "version4.vyr_0.dat").c_str(), Console()));
    mHost.ClearCalls();
    mHost.Redraw3D();
    EXPECT_TRUE(mHost.mGL.empty());
}

TEST_F(VyrRender, StillDrawsTheEarlierRecordingAfterALoadRefusedBeforeReading)
{
    vyrrecord_t rec = Recording(VYR_V2, 4);
    Load(rec);
    mRender.Register(&mVyr);
    // A recording without nodes is refused with the record untouched, unlike the version 4 file
    // above. Strip takes its addresses from mVyr.buf as it stands after the refusal.
    EXPECT_FALSE(vyr_load(&mVyr, Write(Recording(VYR_V2, 0), "short.vyr_0.dat").c_str(), Console()));
    mHost.ClearCalls();

    mHost.Redraw3D();

    EXPECT_EQ(mHost.mGL, Strip(rec));
}

TEST_F(VyrRender, Draw2DMakesNoCallInAnyOrientation)
{
    mRender.Register(&mVyr);
    for (bool loaded : {false, true})
    {
        if (loaded)
            Load(Recording(VYR_V2, 3));
        mHost.ClearCalls();
        for (VIEWTYPE vt : {YZ, XZ, XY})
            mHost.Redraw2D(vt);
        EXPECT_TRUE(mHost.mGL.empty()) << (loaded ? "loaded" : "empty");
    }
}

TEST_F(VyrRender, BothInterfacesShareOneCount)
{
    IGL2DWindow* p2D = &mRender;
    IGL3DWindow* p3D = &mRender;
    p2D->IncRef();
    EXPECT_EQ(mRender.refCount, 2);
    p3D->IncRef();
    EXPECT_EQ(mRender.refCount, 3);
    p2D->DecRef();
    p3D->DecRef();
    EXPECT_EQ(mRender.refCount, 1);
}

TEST_F(VyrRender, HeapRendererDeletesItselfAtZeroThroughEitherInterface)
{
    bool destroyed = false;
    // The count goes 1, 2, 1, 0 here, and the object deletes itself at 0; the flag lives outside
    // it and can still be read afterwards.
    IGL3DWindow* p3D = new CProbeRender(&destroyed);
    p3D->IncRef();
    p3D->DecRef();
    EXPECT_FALSE(destroyed);
    p3D->DecRef();
    EXPECT_TRUE(destroyed);

    destroyed = false;
    IGL2DWindow* p2D = new CProbeRender(&destroyed);
    p2D->DecRef();
    EXPECT_TRUE(destroyed);
}

TEST_F(VyrRender, ThePluginsRendererOutlivesTheHostsReferencePairs)
{
    IGL2DWindow* p2D = &render;
    IGL3DWindow* p3D = &render;
    // The count is compared with its starting value, not with 1, since this object is shared. Each
    // pass goes up by two and down by two, so it never falls below the start.
    int before = render.refCount;
    for (int i = 0; i < 3; i++)
    {
        p2D->IncRef();
        p3D->IncRef();
        p3D->DecRef();
        p2D->DecRef();
    }
    EXPECT_EQ(render.refCount, before);
    EXPECT_GE(render.refCount, 1);
}

} // namespace
