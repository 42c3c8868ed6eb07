/*
 * Writes each frame as its own numbered picture and remembers the names, which the destructor
 * deletes unless Finish was reached.
 */
#include "pngsequence.h"

#include <stdio.h>
#include <unistd.h>

#include "pngwriter.h"

std::string SequenceFrameName(const std::string& stem, long index)
{
    char number[32];
    snprintf(number, sizeof number, "-%04ld.png", index);
    return stem + number;
}

CPngSequence::~CPngSequence()
{
    if (mbFinished)
        return;
    for (const std::string& name : mWritten)
        unlink(name.c_str());
}

bool CPngSequence::Open(int width, int height, int, std::string& error)
{
    mWidth = width;
    mHeight = height;
    return CanWriteFile(SequenceFrameName(mStem, 0), error);
}

bool CPngSequence::Add(const unsigned char* rgba, std::string& error)
{
    // The count of frames written is the next number: after three, -0003. A failed write adds no
    // name, so the count stays put.
    std::string name = SequenceFrameName(mStem, (long)mWritten.size());
    if (!WritePng(name, mWidth, mHeight, rgba, error))
        return false;
    mWritten.push_back(name);
    return true;
}

bool CPngSequence::Finish(std::string&)
{
    mbFinished = true;
    return true;
}
