/*
 * Lays out the panes and turns pointer and key input into camera moves. A press fixes the view,
 * button and pane height that later motion uses, until that same button is released. Camera moves
 * go through Steered, which clears the view's framed flag, and pans are measured in fractions of a
 * pane's height.
 */
#include "viewcontrol.h"

#include <math.h>
#include <stdlib.h>

namespace
{

// The quarters as the editor lays them out, left to right, top to bottom.
const EViewKind QUARTERS[CViewControl::MAX_PANES] = {VIEW_3D, VIEW_XY, VIEW_XZ, VIEW_YZ};
const float DEGREES_PER_PIXEL = 0.4f;
const float ARROW_DEGREES = 10.0f;
const float ARROW_PAN = 0.1f;
const float ZOOM_PER_STEP = 0.8f;
// A button that travelled less than this (in pixels) clicked.
const int CLICK_TRAVEL = 4;

} // namespace

CViewControl::CViewControl(CEditorViews& views, int width, int height)
    : mViews(views), mWidth(width), mHeight(height)
{
}

void CViewControl::Show(EViewKind kind)
{
    mbQuarters = false;
    mCurrent = kind;
}

void CViewControl::ToggleQuarters()
{
    mbQuarters = !mbQuarters;
}

int CViewControl::Panes(EViewKind kinds[MAX_PANES], CViewport viewports[MAX_PANES]) const
{
    if (!mbQuarters)
    {
        kinds[0] = mCurrent;
        viewports[0] = {0, 0, mWidth, mHeight};
        return 1;
    }
    int w = mWidth / 2, h = mHeight / 2;
    for (int i = 0; i < MAX_PANES; i++)
    {
        kinds[i] = QUARTERS[i];
        // Halves round down, and the right column and top row start at the size minus the half, so
        // an odd size leaves one free pixel between panes: width 801 gives columns 400 wide at 0
        // and 401. PaneAt finds no pane there.
        viewports[i] = {(i % 2) * (mWidth - w), i < 2 ? mHeight - h : 0, w, h};
    }
    return MAX_PANES;
}

bool CViewControl::PaneAt(int x, int y, EViewKind& kind, CViewport& viewport) const
{
    EViewKind kinds[MAX_PANES];
    CViewport viewports[MAX_PANES];
    int count = Panes(kinds, viewports);
    int glY = mHeight - 1 - y;
    for (int i = 0; i < count; i++)
    {
        const CViewport& v = viewports[i];
        if (x >= v.x && x < v.x + v.width && glY >= v.y && glY < v.y + v.height)
        {
            kind = kinds[i];
            viewport = v;
            return true;
        }
    }
    return false;
}

CView& CViewControl::Steered(EViewKind kind)
{
    CView& view = mViews.View(kind);
    view.framed = false;
    return view;
}

void CViewControl::Pan(EViewKind kind, float right, float up)
{
    CView& view = Steered(kind);
    if (view.Orbits())
        view.orbit.Pan(right, up);
    else
        view.plane.Pan(right, up);
}

void CViewControl::Zoom(EViewKind kind, int steps, float right, float up)
{
    CView& view = Steered(kind);
    // Two steps in give 0.64, one step out 1.25. A zoom that would pass the limit is dropped
    // whole, not shortened.
    float factor = powf(ZOOM_PER_STEP, (float)steps);
    // Not so close that the depth range or the grid lose their precision.
    if (view.Orbits() && view.orbit.distance * factor >= 1.0f)
        view.orbit.Zoom(factor, right, up);
    else if (!view.Orbits() && view.plane.halfHeight * factor >= 0.5f)
        view.plane.Zoom(factor, right, up);
}

void CViewControl::Press(int button, int x, int y)
{
    CViewport viewport;
    // A second button is ignored while one is held. The test of mButton comes first because PaneAt
    // writes mDragged, which the running drag still needs.
    if (mButton || !PaneAt(x, y, mDragged, viewport))
        return;
    mCurrent = mDragged;
    mButton = button;
    mDragHeight = viewport.height;
    mLastX = x;
    mLastY = y;
    mTravel = 0;
    // The centre of the pixel, as the views' pixels are placed.
    mPressX = x - viewport.x + 0.5f;
    mPressY = mHeight - 1 - y - viewport.y + 0.5f;
}

void CViewControl::Motion(int x, int y)
{
    EViewKind kind;
    CViewport viewport;
    if (!mButton)
    {
        if (mbQuarters && PaneAt(x, y, kind, viewport))
            mCurrent = kind;
        return;
    }
    int dx = x - mLastX, dy = y - mLastY;
    mLastX = x;
    mLastY = y;
    // Travel adds up and never shrinks: 3 pixels right and 3 back make 6, which is a drag, not a
    // click.
    mTravel += abs(dx) + abs(dy);
    if (mButton == 1 && mViews.View(mDragged).Orbits())
        Steered(VIEW_3D).orbit.Orbit(-dx * DEGREES_PER_PIXEL, -dy * DEGREES_PER_PIXEL);
    else
        Pan(mDragged, (float)dx / mDragHeight, (float)-dy / mDragHeight);
}

bool CViewControl::Release(int button)
{
    // Releasing another button leaves the drag running, and so does nothing for a press that hit
    // no pane.
    if (button != mButton)
        return false;
    mButton = 0;
    return mTravel < CLICK_TRAVEL;
}

void CViewControl::Wheel(int steps, int x, int y)
{
    EViewKind kind;
    CViewport v;
    if (!PaneAt(x, y, kind, v))
        return;
    mCurrent = kind;
    int glY = mHeight - 1 - y;
    // Both offsets are divided by the height, so a pane 800 by 400 runs from about -1 to 1 across
    // and -0.5 to 0.5 up.
    float right = (x - (v.x + v.width / 2.0f)) / v.height;
    float up = (glY - (v.y + v.height / 2.0f)) / v.height;
    Zoom(kind, steps, right, up);
}

void CViewControl::Arrow(int right, int up, bool across)
{
    // An arrow orbits like a drag the same way, 10 degrees matching 25 pixels, but pans like a
    // drag the opposite way: right passes -0.1.
    if (mViews.View(mCurrent).Orbits() && !across)
        Steered(VIEW_3D).orbit.Orbit(-right * ARROW_DEGREES, up * ARROW_DEGREES);
    else
        Pan(mCurrent, -right * ARROW_PAN, -up * ARROW_PAN);
}

void CViewControl::ZoomStep(int steps)
{
    Zoom(mCurrent, steps, 0, 0);
}
