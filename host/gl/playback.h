#ifndef VEKHOST_PLAYBACK_H
#define VEKHOST_PLAYBACK_H

#include <stddef.h>

#include <string>

// The speeds a playback steps through, as parts of the recorded rate: from a
// quarter to sixteen times, the recorded rate itself in the middle.
const double PLAYBACK_SPEEDS[] = {0.25, 0.5, 1, 2, 4, 8, 16};
const int PLAYBACK_SPEED_COUNT = sizeof PLAYBACK_SPEEDS / sizeof PLAYBACK_SPEEDS[0];
const int PLAYBACK_RECORDED_SPEED = 2;

// The node a path of nodes nodes, one every nodeMs milliseconds of the
// recording, is on at ms milliseconds into it: the last one from then on,
// or, looping, the first again one node's time after the last.
long NodeAtTime(double ms, double nodeMs, size_t nodes, bool loop);

// The clock that plays a path back: where in the recording it is, how fast
// it goes and whether it plays at all. It knows no real time: whoever drives
// it says how much time passed (the window a frame's time, an animation
// 1/fps a frame), so that a run is the same at any machine's speed.
class CPlaybackClock
{
public:
    // nodeMs: the recording's time from one node to the next, above 0.
    explicit CPlaybackClock(double nodeMs) : mNodeMs(nodeMs) {}

    // The path played: its node count; the clock stays where it is.
    void SetNodes(size_t nodes) { mNodes = nodes; }
    void SetNodeMs(double nodeMs) { mNodeMs = nodeMs; }
    double NodeMs() const { return mNodeMs; }

    // Plays from the node the clock is on; at the end of a path that is not
    // looped it starts over from the first.
    void Play();
    void Pause() { mbPlaying = false; }
    void TogglePlay();
    bool Playing() const { return mbPlaying; }
    void ToggleLoop() { mbLoop = !mbLoop; }
    bool Loops() const { return mbLoop; }
    // One step up or down PLAYBACK_SPEEDS; false at either end.
    bool Faster();
    bool Slower();
    double Speed() const { return PLAYBACK_SPEEDS[mSpeed]; }
    // "x1/4", "x1", "x16".
    std::string SpeedText() const;

    // Real time passed: ms milliseconds at the speed move the clock on while
    // it plays. Past the last node it stops there, unless it loops.
    void Advance(double ms);
    // Puts the clock on node (the cross moved by hand).
    void Seek(long node);
    long Node() const { return NodeAtTime(mTime, mNodeMs, mNodes, mbLoop); }

private:
    double mNodeMs;
    size_t mNodes = 0;
    // Milliseconds into the recording.
    double mTime = 0;
    int mSpeed = PLAYBACK_RECORDED_SPEED;
    bool mbPlaying = false;
    bool mbLoop = false;
};

#endif
