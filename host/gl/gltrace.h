#ifndef VEKHOST_GLTRACE_H
#define VEKHOST_GLTRACE_H

#include <string>
#include <type_traits>

#include <valgrind/memcheck.h>

#include "drawnpaths.h"
#include "scene.h"
#include "stripthinner.h"

// What the GL table does with a plugin's calls besides running them: print
// them (--gl-trace), gather the vertices (the camera's measuring pass,
// which is never printed) and keep them with their primitives (the capture
// that the marks, stats and layers read), and count the vertices drawn
// outside a measuring pass.
class CGLTrace
{
public:
    void SetPrinting(bool on)
    {
        mbPrinting = on;
        Update();
    }
    bool IsPrinting() const { return mbPrintingNow; }
    // Whether each call goes through the slow path: printed, or its
    // arguments checked under valgrind.
    bool IsWatching() const { return mbPrintingNow | mbCheckingArguments; }
    bool IsCheckingArguments() const { return mbCheckingArguments; }
    bool IsMeasuring() const { return mpExtent != nullptr; }
    // Starts (with what to gather into, and where to capture the vertices
    // and primitives, or null for no capture) or ends (null) a measuring
    // pass; at its end every vertex it took is in the extent.
    void SetMeasuring(CSceneExtent* pExtent, CDrawnPaths* pCapture = nullptr)
    {
        Settle();
        mpExtent = pExtent;
        mpCapture = pExtent ? pCapture : nullptr;
        mCaptureFrom = mpCapture ? mpCapture->Vertices().size() : 0;
        if (pExtent)
        {
            mPassVertices = 0;
            mPassPrimitives = 0;
            mbOverflowed = false;
        }
        Update();
    }
    // Hands every vertex the pass took so far to the extent, so that what
    // each window drew can be told apart.
    void Settle()
    {
        FlushBatch();
        SettleCapture();
    }
    void RecordBegin(unsigned int mode)
    {
        if (!mpCapture)
            return;
        if (++mPassPrimitives > FRAME_PRIMITIVE_LIMIT || mbOverflowed)
        {
            Overflow(FRAME_PRIMITIVE_LIMIT, "primitives");
            return;
        }
        mpCapture->Begin(mode);
    }
    void RecordEnd()
    {
        if (mpCapture && !mbOverflowed)
            mpCapture->End();
    }
    // Vertices drawn outside measuring passes so far.
    unsigned long DrawnVertices() const { return mDrawn; }
    // Whether the last measuring pass went over a frame's limits: what it
    // recorded is incomplete, and the frame is dropped.
    bool Overflowed() const { return mbOverflowed; }
    // True when a measuring pass took the vertex: it is then not drawn, as
    // nothing of that pass is seen and the vertex stage is a long scene's
    // whole cost.
    bool RecordVertex(float x, float y, float z)
    {
        if (!mpExtent)
        {
            mDrawn++;
            return false;
        }
        if (++mPassVertices > FRAME_VERTEX_LIMIT || mbOverflowed)
        {
            Overflow(FRAME_VERTEX_LIMIT, "vertices");
            return true;
        }
        // A captured vertex joins the extent from the capture at the end
        // of the pass, so that it is written once.
        if (mpCapture && mpCapture->Add(x, y, z))
            return true;
        float* slot = mBatch[mBatchCount];
        slot[0] = x;
        slot[1] = y;
        slot[2] = z;
        if (++mBatchCount == BATCH_SIZE)
            FlushBatch();
        return true;
    }

    // The most one measuring pass records: a plugin caught in a loop would
    // otherwise have the host keep every vertex it draws until the memory
    // runs out. 2^25 vertices (384 MiB of points) is three times the
    // longest recordings vyrview is timed with; a primitive costs
    // a vertex's double, so they get a quarter.
    static const unsigned long FRAME_VERTEX_LIMIT = 1ul << 25;
    static const unsigned long FRAME_PRIMITIVE_LIMIT = 1ul << 23;

private:
    static const int BATCH_SIZE = 1024;

    void Update() { mbPrintingNow = mbPrinting && !mpExtent; }
    void SettleCapture()
    {
        if (!mpCapture)
            return;
        const CPointStore& points = mpCapture->Vertices();
        static_assert(sizeof(CPointStore::CPoint) == sizeof(float[3]), "a point is three floats");
        mpExtent->AddBatch(reinterpret_cast<const float(*)[3]>(points.data() + mCaptureFrom),
                           points.size() - mCaptureFrom);
        mCaptureFrom = points.size();
    }
    // Says once per pass, naming the running plugin call, that the frame
    // went over limit; later vertices and primitives are not recorded.
    __attribute__((noinline, cold)) void Overflow(unsigned long limit, const char* what);
    void FlushBatch()
    {
        if (mpExtent && mBatchCount > 0)
            mpExtent->AddBatch(mBatch, mBatchCount);
        mBatchCount = 0;
    }

    bool mbPrinting = false;
    // Under valgrind, every argument a plugin passes is checked for
    // undefined bytes where it passes it, so that the report names the
    // plugin's line rather than the host's code that reads the value later.
    const bool mbCheckingArguments = UnderValgrind();
    static bool UnderValgrind();
    // Whether a call is printed now: checked on every call, so kept in one flag.
    bool mbPrintingNow = false;
    CSceneExtent* mpExtent = nullptr;
    CDrawnPaths* mpCapture = nullptr;
    // Where this pass's captured vertices start.
    size_t mCaptureFrom = 0;
    unsigned long mDrawn = 0;
    unsigned long mPassVertices = 0;
    unsigned long mPassPrimitives = 0;
    bool mbOverflowed = false;
    // The measuring pass's vertices not yet in the extent.
    int mBatchCount = 0;
    float mBatch[BATCH_SIZE][3];
};

extern CGLTrace g_GLTrace;

// One trace line, such as "glColor4f(1, 0, 0, 1)". Each argument is shown as
// the next letter of kinds says: e enum, m primitive mode, B blend factor,
// b bit mask, u unsigned, i int, f real, z boolean, x 16-bit pattern, p
// pointer, 2/3/4/G an array of 2, 3, 4 or 16 floats shown inline.
class CTraceLine
{
public:
    CTraceLine(const char* name, const char* kinds);

    void Add(unsigned int v);
    void Add(int v);
    void Add(unsigned char v);
    void Add(unsigned short v);
    void Add(float v) { Add((double)v); }
    void Add(double v);
    void Add(const float* v);
    template <typename T>
    void Add(T* p)
    {
        NextKind();
        Separate();
        AddPointer((const void*)p);
    }

    const std::string& Text();
    void Print();

private:
    char NextKind();
    void Separate();
    void AddReal(double v);
    void AddPointer(const void* p);

    const char* mpKinds;
    std::string mLine;
    bool mbFirst = true;
    bool mbClosed = false;
};

// Wraps a GL function: the call is printed when tracing (and its arguments
// checked under valgrind), then run; inside
// a strip that is being thinned, any call but a vertex or the strip's end
// first hands on what the thinner holds back (Info::StripCall() tells
// which). The slow path is kept out of line, so that an untraced call costs
// two tests before it goes on to the real function: a plugin makes one per
// vertex.
template <typename Info, typename F, F Real>
struct CTracedImpl;

// Checks a call's arguments for undefined bytes under valgrind, each as the
// next letter of kinds says (see CTraceLine): an array kind also checks the
// floats it points to.
// The checks are inlined into the entry the plugin called, so that the
// report's frames below that entry are the plugin's.
class CArgumentCheck
{
public:
    explicit CArgumentCheck(const char* kinds) : mpKinds(kinds) {}
    template <typename T>
    __attribute__((always_inline)) void Add(const T& value)
    {
        char kind = *mpKinds ? *mpKinds++ : 0;
        (void)VALGRIND_CHECK_MEM_IS_DEFINED(&value, sizeof value);
        if constexpr (std::is_pointer_v<T>)
        {
            int floats = kind == '2' ? 2 : kind == '3' ? 3 : kind == '4' ? 4 : kind == 'G' ? 16 : 0;
            if (floats > 0 && value)
                (void)VALGRIND_CHECK_MEM_IS_DEFINED(value, floats * sizeof(float));
        }
    }

private:
    const char* mpKinds;
};

template <typename Info, typename R, typename... A, R (*Real)(A...)>
struct CTracedImpl<Info, R (*)(A...), Real>
{
    static R Call(A... args)
    {
        if (__builtin_expect(g_GLTrace.IsWatching() | (!Info::StripCall() && g_StripThinner.Collecting()), 0))
        {
            if (g_GLTrace.IsCheckingArguments())
            {
                CArgumentCheck check(Info::Kinds());
                (check.Add(args), ...);
            }
            Slow(args...);
        }
        return Real(args...);
    }

    __attribute__((noinline, cold)) static void Slow(A... args)
    {
        if (g_GLTrace.IsPrinting())
        {
            CTraceLine line(Info::Name(), Info::Kinds());
            (line.Add(args), ...);
            line.Print();
        }
        if (!Info::StripCall())
            g_StripThinner.Interrupt();
    }
};

template <typename Info, auto Real>
using Traced = CTracedImpl<Info, decltype(Real), Real>;

#endif
