#include "playback.h"

#include <math.h>

long NodeAtTime(double ms, double nodeMs, size_t nodes, bool loop)
{
    if (nodes == 0 || !(ms > 0) || !(nodeMs > 0))
        return 0;
    // A node's own time counts as on it: a whole number of node times
    // rounded down by a hair is still that node.
    double node = floor(ms / nodeMs + 1e-9);
    if (loop)
        return (long)fmod(node, (double)nodes);
    return node >= (double)(nodes - 1) ? (long)(nodes - 1) : (long)node;
}

void CPlaybackClock::Play()
{
    if (!mbLoop && mNodes > 0 && Node() == (long)mNodes - 1)
        mTime = 0;
    mbPlaying = true;
}

void CPlaybackClock::TogglePlay()
{
    if (mbPlaying)
        Pause();
    else
        Play();
}

bool CPlaybackClock::Faster()
{
    if (mSpeed + 1 >= PLAYBACK_SPEED_COUNT)
        return false;
    mSpeed++;
    return true;
}

bool CPlaybackClock::Slower()
{
    if (mSpeed == 0)
        return false;
    mSpeed--;
    return true;
}

std::string CPlaybackClock::SpeedText() const
{
    double speed = Speed();
    return speed < 1 ? "x1/" + std::to_string(lround(1 / speed)) : "x" + std::to_string(lround(speed));
}

void CPlaybackClock::Advance(double ms)
{
    if (!mbPlaying || mNodes == 0)
        return;
    mTime += ms * Speed();
    double period = mNodeMs * (double)mNodes;
    // Looping, the time stays within one lap, so that it never grows out of
    // a double's whole milliseconds.
    if (mbLoop)
        mTime = fmod(mTime, period);
    else if (mTime >= mNodeMs * (double)(mNodes - 1))
    {
        mTime = mNodeMs * (double)(mNodes - 1);
        mbPlaying = false;
    }
}

void CPlaybackClock::Seek(long node)
{
    mTime = node > 0 ? (double)node * mNodeMs : 0;
}
