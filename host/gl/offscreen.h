#ifndef VEKHOST_OFFSCREEN_H
#define VEKHOST_OFFSCREEN_H

#include <stdlib.h>

#include <memory>
#include <string>

// An OpenGL context that draws into memory (Mesa's OSMesa): RGBA, 8 bits a
// channel, a 24-bit depth buffer, the bottom row first.
class COffscreenContext
{
public:
    COffscreenContext() = default;
    COffscreenContext(const COffscreenContext&) = delete;
    COffscreenContext& operator=(const COffscreenContext&) = delete;
    ~COffscreenContext();

    // Creates the context and makes it current; false with a reason.
    bool Create(int width, int height, std::string& error);
    bool IsCreated() const { return mpContext != nullptr; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const unsigned char* Pixels() const { return mPixels.get(); }
    // For what the host writes over a finished frame.
    unsigned char* MutablePixels() { return mPixels.get(); }
    // Draws into a new buffer of this size from now on; false with a
    // reason, the old one kept.
    bool Resize(int width, int height, std::string& error);

private:
    bool NewBuffer(int width, int height, std::string& error);

    void* mpContext = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    struct CFree
    {
        void operator()(unsigned char* p) const { free(p); }
    };
    // Allocated with calloc, so that running out of memory is an answer
    // rather than an exception.
    std::unique_ptr<unsigned char, CFree> mPixels;
};

#endif
