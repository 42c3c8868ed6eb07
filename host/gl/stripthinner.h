#ifndef VEKHOST_STRIPTHINNER_H
#define VEKHOST_STRIPTHINNER_H

// Thins the line strips and loops that plugins draw before Mesa takes them:
// a vertex whose window position lies within a quarter of a pixel of the last one
// handed on is held back, so that a strip of ten million vertices costs the
// renderer what the pixels it crosses cost. Every held-back vertex lies
// within a quarter of a pixel of a line that is drawn, and the strip's last vertex
// always goes on, so the picture differs from the full drawing only where
// a line's pixel coverage rounds the other way. What the plugin issues,
// what the trace prints and what is captured and counted stay the same:
// only the renderer's input is thinned.
//
// A short strip goes on whole, without asking the renderer for its
// matrices, and a call other than a
// vertex inside it (a colour per vertex, a normal, a list) hands on what was
// held back and lets the rest of the strip through untouched.
class CStripThinner
{
public:
    void SetEnabled(bool on) { mbEnabled = on; }
    bool Enabled() const { return mbEnabled; }
    // Whether a strip is being thinned: every other GL call must Interrupt
    // first.
    bool Collecting() const { return mbCollecting; }

    // True when the strip is taken, and glBegin is the thinner's to call.
    bool Begin(unsigned int mode);
    // True when the vertex was taken (held back or handed on).
    bool Vertex(float x, float y, float z)
    {
        if (!mbCollecting)
            return false;
        Take(x, y, z);
        return true;
    }
    // Hands on what is still held; glEnd is the caller's to call.
    void End();
    // Another call comes inside the strip: what was held back goes on, and
    // the rest of the strip is drawn as issued.
    void Interrupt() { End(); }

    // How many vertices of thinned strips went on to the renderer so far.
    unsigned long HandedOn() const { return mHandedOn; }

    // A strip shorter than this goes on whole.
    static const int SHORT = 64;
    // The vertices are thinned in blocks: their window positions worked out
    // in one loop, then picked in another that does not branch on each.
    static const int BLOCK = 1024;

private:
    void Take(float x, float y, float z)
    {
        float* slot = mBlock[mHeld];
        slot[0] = x;
        slot[1] = y;
        slot[2] = z;
        if (++mHeld == BLOCK)
            ThinBlock();
    }
    void StartThinning();
    void ThinBlock();
    void Emit(const float v[3]);

    bool mbEnabled = true;
    unsigned long mHandedOn = 0;
    bool mbCollecting = false;
    bool mbThinning = false;
    unsigned int mMode = 0;
    int mHeld = 0;
    float mBlock[BLOCK][3];
    // Each held vertex's window position in pixels, and whether it has one
    // (not behind the eye, not beyond the depth range).
    float mWindowX[BLOCK];
    float mWindowY[BLOCK];
    bool mProjects[BLOCK];
    // The vertices that go on from a block: one may be the pending one of
    // an earlier block.
    const float* mPicked[BLOCK + 1];
    // The rows of projection times modelview that give the clip x, y, z
    // and w, and half the viewport's size in pixels.
    float mRows[4][4];
    float mHalfWidth = 0;
    float mHalfHeight = 0;
    // The last vertex handed on, in pixels, or none after a vertex that
    // does not project.
    bool mbHasLast = false;
    float mLastX = 0;
    float mLastY = 0;
    // The last vertex held back since then.
    bool mbHasPending = false;
    float mPending[3];
};

extern CStripThinner g_StripThinner;

#endif
