#ifndef VEKHOST_PNGSEQUENCE_H
#define VEKHOST_PNGSEQUENCE_H

#include <string>
#include <vector>

#include "framesink.h"

// The name of frame index of a sequence named after stem: stem-0000.png,
// stem-0001.png..., with more digits past 9999 frames.
std::string SequenceFrameName(const std::string& stem, long index);

// Frames as numbered PNG pictures. Each is written whole as WritePng writes
// a picture; a failure, or a sink destroyed unfinished, removes the frames
// already written, so that no part of a sequence is left.
class CPngSequence : public CFrameSink
{
public:
    explicit CPngSequence(const std::string& stem) : mStem(stem) {}
    ~CPngSequence() override;

    bool Open(int width, int height, int fps, std::string& error) override;
    bool Add(const unsigned char* rgba, std::string& error) override;
    bool Finish(std::string& error) override;
    std::string Description() const override { return "PNG"; }

private:
    std::string mStem;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::string> mWritten;
    bool mbFinished = false;
};

#endif
