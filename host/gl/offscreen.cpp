#include "offscreen.h"

#include <GL/osmesa.h>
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

} // namespace

COffscreenContext::~COffscreenContext()
{
    if (!mpContext)
        return;
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(static_cast<OSMesaContext>(mpContext));
}

bool COffscreenContext::Create(int width, int height, std::string& error)
{
    if (!DriverUsable(error))
        return false;
    // The buffer comes first, as large as the context will write into it:
    // running out of memory here is one clear line, not a failure somewhere
    // inside Mesa. calloc checks the product itself.
    size_t pixels = (size_t)width * (size_t)height;
    mPixels.reset(static_cast<unsigned char*>(calloc(pixels, 4)));
    if (!mPixels)
    {
        error = "out of memory: a " + PictureSize(width, height) + " picture needs " + std::to_string(pixels * 4) +
                " bytes";
        return false;
    }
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
