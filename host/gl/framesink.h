#ifndef VEKHOST_FRAMESINK_H
#define VEKHOST_FRAMESINK_H

#include <string>

// Where an animation's frames go, one after another, all of one size: a
// video, a GIF, a PNG sequence. What a sink writes appears under its names
// only when Finish succeeds; a sink destroyed before then leaves nothing.
class CFrameSink
{
public:
    virtual ~CFrameSink() = default;
    // Each false with a reason that names the file.
    virtual bool Open(int width, int height, int fps, std::string& error) = 0;
    // An RGBA frame whose bottom row comes first, as the offscreen context
    // draws it.
    virtual bool Add(const unsigned char* rgba, std::string& error) = 0;
    virtual bool Finish(std::string& error) = 0;
    // What the frames became, e.g. "H.264, libx264", for the line that says
    // what was written.
    virtual std::string Description() const = 0;
};

#endif
