#include "offscreen.h"

#include <GL/osmesa.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include "glload.h"
#include "services/plugincall.h"

namespace
{

// Mesa's offscreen renderer runs on its software drivers only; asked for
// any other, context creation crashes, so the choice is checked first.
bool DriverUsable(std::string& error)
{
    const char* driver = getenv("GALLIUM_DRIVER");
    if (!driver || !*driver || strcmp(driver, "llvmpipe") == 0 || strcmp(driver, "softpipe") == 0)
        return true;
    error = std::string("GALLIUM_DRIVER is '") + driver + "', but OSMesa can only use llvmpipe or softpipe";
    return false;
}

std::string PictureSize(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Whether Mesa can draw a picture this large; it is asked before it is
// handed a buffer, so that it never draws past one.
bool MesaFits(int width, int height, std::string& error)
{
    GLint maxWidth = 0, maxHeight = 0;
    OSMesaGetIntegerv(OSMESA_MAX_WIDTH, &maxWidth);
    OSMesaGetIntegerv(OSMESA_MAX_HEIGHT, &maxHeight);
    if ((maxWidth <= 0 || width <= maxWidth) && (maxHeight <= 0 || height <= maxHeight))
        return true;
    error = "a " + PictureSize(width, height) + " picture is larger than OSMesa can draw (" +
            PictureSize(maxWidth, maxHeight) + ")";
    return false;
}

// Mesa's software renderer takes a fresh half-megabyte buffer for each
// batch of vertices and frees it after drawing. glibc serves a block that
// large with a mapping of its own, whose pages fault in anew each time:
// over a tenth of a long scene's drawing. Kept in the heap, the buffers are
// reused; glibc comes to this by itself only once it has freed a larger
// mapped block, which a short-lived vekhost has not.
void KeepRendererBuffersInHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

// Mesa's llvmpipe starts a rendering thread per processor, each with its
// own stack and buffers, and compiles its shaders with LLVM: under an
// address-space limit (ulimit -v) of a gigabyte or two that fails inside
// context creation or the first draw, often as a crash. Below this much
// room it renders on the calling thread alone, which needs far less; below
// the least room it is not tried at all.
const size_t THREADED_ROOM = (size_t)4 << 30;
const size_t LEAST_ROOM = (size_t)96 << 20;

size_t MiB(size_t bytes)
{
    return bytes >> 20;
}

// The address space in use now, from /proc/self/statm; 0 when unknown.
size_t AddressSpaceInUse()
{
    FILE* file = fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (file)
    {
        if (fscanf(file, "%lu", &pages) != 1)
            pages = 0;
        fclose(file);
    }
    return (size_t)pages * (size_t)sysconf(_SC_PAGESIZE);
}

bool AddressSpaceUsable(std::string& error)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    size_t used = AddressSpaceInUse();
    size_t room = limit.rlim_cur > used ? (size_t)limit.rlim_cur - used : 0;
    if (room < LEAST_ROOM)
    {
        error = "the address-space limit (ulimit -v) of " + std::to_string(MiB(limit.rlim_cur)) + " MiB leaves " +
                std::to_string(MiB(room)) + " MiB, too little for Mesa's renderer (it needs at least " +
                std::to_string(MiB(LEAST_ROOM)) + " MiB)";
        return false;
    }
    const char* threads = getenv("LP_NUM_THREADS");
    if (room < THREADED_ROOM && !(threads && *threads))
    {
        setenv("LP_NUM_THREADS", "0", 1);
        fflush(stdout);
        fprintf(stderr,
                "vekhost: the address-space limit (ulimit -v) leaves %zu MiB, too little for Mesa's rendering "
                "threads; rendering on one thread\n",
                MiB(room));
    }
    return true;
}

} // namespace

COffscreenContext::~COffscreenContext()
{
    if (!mpContext)
        return;
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(static_cast<OSMesaContext>(mpContext));
}

bool COffscreenContext::NewBuffer(int width, int height, std::string& error)
{
    // The buffer comes first, as large as the context will write into it:
    // running out of memory here is one clear line, not a failure somewhere
    // inside Mesa. calloc checks the product itself.
    size_t pixels = (size_t)width * (size_t)height;
    mPixels.reset(static_cast<unsigned char*>(calloc(pixels, 4)));
    if (mPixels)
        return true;
    error = "out of memory: a " + PictureSize(width, height) + " picture needs " + std::to_string(pixels * 4) + " bytes";
    return false;
}

bool COffscreenContext::Resize(int width, int height, std::string& error)
{
    if (!mpContext || !MesaFits(width, height, error))
        return false;
    std::unique_ptr<unsigned char, CFree> old(mPixels.release());
    if (!NewBuffer(width, height, error) ||
        !OSMesaMakeCurrent(static_cast<OSMesaContext>(mpContext), mPixels.get(), GL_UNSIGNED_BYTE, width, height))
    {
        if (mPixels)
            error = "cannot make the OpenGL context current (OSMesa)";
        mPixels.reset(old.release());
        return false;
    }
    mWidth = width;
    mHeight = height;
    return true;
}

bool COffscreenContext::Create(int width, int height, std::string& error)
{
    if (!DriverUsable(error) || !AddressSpaceUsable(error) || !LoadRenderer(error) || !NewBuffer(width, height, error))
        return false;
    KeepRendererBuffersInHeap();
    // Mesa builds its renderer here (threads, LLVM, buffers): a crash in it
    // is the renderer's, not that of the plugin whose drawing asked for it.
    CPluginCall call("Mesa's offscreen renderer", "the making of its OpenGL context");
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!context)
    {
        mPixels.reset();
        error = "cannot create an OpenGL context (OSMesa)";
        return false;
    }
    bool fits = MesaFits(width, height, error);
    if (!fits || !OSMesaMakeCurrent(context, mPixels.get(), GL_UNSIGNED_BYTE, width, height))
    {
        OSMesaDestroyContext(context);
        mPixels.reset();
        if (fits)
            error = "cannot make the OpenGL context current (OSMesa)";
        return false;
    }
    mpContext = context;
    mWidth = width;
    mHeight = height;
    return true;
}
