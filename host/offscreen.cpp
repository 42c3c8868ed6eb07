/*
 * Gives the host an OpenGL context that draws into a buffer in its own memory, through OSMesa;
 * Create sets it up and the destructor releases it.
 */
#include "offscreen.h"

#include <GL/osmesa.h>

COffscreenContext::~COffscreenContext()
{
    if (!mpContext)
        return;
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(static_cast<OSMesaContext>(mpContext));
}

bool COffscreenContext::Create(int width, int height, std::string& error)
{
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
    // Stored only on success: the failure path above has already destroyed the context, and the
    // destructor must not destroy it again.
    mpContext = context;
    mWidth = width;
    mHeight = height;
    return true;
}
