#include "stripthinner.h"

#include <GL/gl.h>

CStripThinner g_StripThinner;

bool CStripThinner::Begin(unsigned int mode)
{
    if (!mbEnabled || (mode != GL_LINE_STRIP && mode != GL_LINE_LOOP))
        return false;
    mMode = mode;
    mHeld = 0;
    mbThinning = false;
    mbHasLast = false;
    mbHasPending = false;
    mbCollecting = true;
    return true;
}

// The matrices cannot change inside glBegin/glEnd, so one reading serves
// the whole strip.
void CStripThinner::StartThinning()
{
    float modelview[16], projection[16];
    int viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Column-major: element (row r, column c) is at [c * 4 + r].
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
        {
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += projection[k * 4 + r] * modelview[c * 4 + k];
            mRows[r][c] = sum;
        }
    mHalfWidth = 0.5f * (float)viewport[2];
    mHalfHeight = 0.5f * (float)viewport[3];
    mbThinning = true;
    glBegin(mMode);
}

void CStripThinner::ThinBlock()
{
    if (!mbThinning)
        StartThinning();
    const float(*m)[4] = mRows;
    for (int i = 0; i < mHeld; i++)
    {
        const float* v = mBlock[i];
        float w = m[3][0] * v[0] + m[3][1] * v[1] + m[3][2] * v[2] + m[3][3];
        float z = m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] + m[2][3];
        // NaN fails the test too.
        mProjects[i] = w > 0 && z >= -w && z <= w;
        float scale = 1 / w;
        mWindowX[i] = (m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2] + m[0][3]) * scale * mHalfWidth;
        mWindowY[i] = (m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2] + m[1][3]) * scale * mHalfHeight;
    }
    // A vertex goes on when it lies a quarter of a pixel or more from the
    // last one that did; the others are held back, the last of them as the
    // pending one. A vertex that does not project is clipped, and where
    // its line is cut depends on both ends: it goes on with the pending
    // vertex before it, and the vertex after it goes on too.
    int picked = 0;
    const float* pending = mbHasPending ? mPending : nullptr;
    bool hasLast = mbHasLast;
    float lastX = mLastX, lastY = mLastY;
    for (int i = 0; i < mHeld; i++)
    {
        if (!mProjects[i])
        {
            if (pending)
                mPicked[picked++] = pending;
            mPicked[picked++] = mBlock[i];
            pending = nullptr;
            hasLast = false;
            continue;
        }
        float dx = mWindowX[i] - lastX, dy = mWindowY[i] - lastY;
        bool far = !hasLast || dx * dx + dy * dy >= 0.0625f;
        mPicked[picked] = mBlock[i];
        picked += far;
        pending = far ? nullptr : mBlock[i];
        lastX = far ? mWindowX[i] : lastX;
        lastY = far ? mWindowY[i] : lastY;
        hasLast = true;
    }
    for (int k = 0; k < picked; k++)
        Emit(mPicked[k]);
    mbHasPending = pending != nullptr;
    if (pending && pending != mPending)
        for (int axis = 0; axis < 3; axis++)
            mPending[axis] = pending[axis];
    mbHasLast = hasLast;
    mLastX = lastX;
    mLastY = lastY;
    mHeld = 0;
}

void CStripThinner::Emit(const float v[3])
{
    glVertex3fv(v);
    mHandedOn++;
}

void CStripThinner::End()
{
    if (!mbCollecting)
        return;
    mbCollecting = false;
    if (!mbThinning && mHeld < SHORT)
    {
        glBegin(mMode);
        for (int i = 0; i < mHeld; i++)
            Emit(mBlock[i]);
        return;
    }
    ThinBlock();
    if (mbHasPending)
        Emit(mPending);
}
