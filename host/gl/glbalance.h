#ifndef VEKHOST_GLBALANCE_H
#define VEKHOST_GLBALANCE_H

// What one plugin draw must leave as it found it: no glBegin without its
// glEnd, no matrix or attribute push without its pop. Made before the draw
// (it takes the stack depths), checked after it: whatever was left open is
// closed, so that the views drawn after it are not spoilt, and the first
// time a plugin does so it is said in one warning naming it and the view.
class CGLBalance
{
public:
    CGLBalance();
    // view: the view's name, e.g. "XY top"; called inside the plugin call.
    void Check(const char* view);

private:
    int mModelview = 0;
    int mProjection = 0;
    int mAttrib = 0;
};

// After a plugin draw that never returned (a crash that went back to the
// host past it): what it left open is closed, the matrix and attribute
// stacks popped to their bottoms, as a frame starts.
void CloseAbandonedDraw();

#endif
