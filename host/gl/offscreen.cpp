#include "offscreen.h"

#include <GL/osmesa.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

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
    if (!DriverUsable(error) || !NewBuffer(width, height, error))
        return false;
    KeepRendererBuffersInHeap();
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
