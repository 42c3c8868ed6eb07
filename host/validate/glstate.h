#ifndef VEKHOST_GLSTATE_H
#define VEKHOST_GLSTATE_H

#include <string>
#include <vector>

// The GL state a window's drawing shares with the host's own and with the
// other windows: what one leaves changed (a thick line width, a scaled
// matrix, a blend function) the host's grid and the next window draw with.
struct CGLState
{
    float lineWidth = 0;
    int matrixMode = 0;
    float matrices[3][16] = {};
    std::vector<bool> enabled;
    int blend[2] = {0, 0};
    int depthFunc = 0;
    int depthMask = 0;
};

CGLState TakeGLState();
// What differs from before to after, each as "left the line width at 5
// (was 1)".
std::vector<std::string> GLStateChanges(const CGLState& before, const CGLState& after);
// Sets the state back to what it was (the matrix mode last).
void RestoreGLState(const CGLState& state);

#endif
