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

void CStripThinner::Take(float x, float y, float z)
{
    const float v[3] = {x, y, z};
    if (mbThinning)
    {
        Thin(v);
        return;
    }
    if (mHeld < HOLD)
    {
        float* slot = mHold[mHeld++];
        slot[0] = x;
        slot[1] = y;
        slot[2] = z;
        return;
    }
    StartThinning();
    Thin(v);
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
    for (int i = 0; i < mHeld; i++)
        Thin(mHold[i]);
    mHeld = 0;
}

void CStripThinner::Thin(const float v[3])
{
    const float(*m)[4] = mRows;
    float w = m[3][0] * v[0] + m[3][1] * v[1] + m[3][2] * v[2] + m[3][3];
    float z = m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] + m[2][3];
    // A vertex behind the eye or beyond the depth range is clipped, and
    // where its line is cut depends on both ends: it goes on with the
    // vertex before it, and the next one goes on too. NaN fails the test.
    if (!(w > 0 && z >= -w && z <= w))
    {
        EmitPending();
        Emit(v);
        mbHasLast = false;
        return;
    }
    float x = (m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2] + m[0][3]) / w * mHalfWidth;
    float y = (m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2] + m[1][3]) / w * mHalfHeight;
    float dx = x - mLastX, dy = y - mLastY;
    if (mbHasLast && dx * dx + dy * dy < 0.0625f)
    {
        mPending[0] = v[0];
        mPending[1] = v[1];
        mPending[2] = v[2];
        mbHasPending = true;
        return;
    }
    mbHasPending = false;
    Emit(v);
    mbHasLast = true;
    mLastX = x;
    mLastY = y;
}

void CStripThinner::Emit(const float v[3])
{
    glVertex3fv(v);
    mHandedOn++;
}

void CStripThinner::EmitPending()
{
    if (mbHasPending)
        Emit(mPending);
    mbHasPending = false;
}

void CStripThinner::End()
{
    if (!mbCollecting)
        return;
    if (!mbThinning)
    {
        glBegin(mMode);
        for (int i = 0; i < mHeld; i++)
            Emit(mHold[i]);
    }
    EmitPending();
    mbCollecting = false;
}
