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
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!context)
    {
        error = "cannot create an OpenGL context (OSMesa)";
        return false;
    }
    mPixels.assign((size_t)width * height * 4, 0);
    if (!OSMesaMakeCurrent(context, mPixels.data(), GL_UNSIGNED_BYTE, width, height))
    {
        OSMesaDestroyContext(context);
        mPixels.clear();
        error = "cannot make the OpenGL context current (OSMesa)";
        return false;
    }
    mpContext = context;
    mWidth = width;
    mHeight = height;
    return true;
}
