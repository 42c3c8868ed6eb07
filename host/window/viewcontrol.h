// vekhost's window: the view window's loop, what it shows (the views, a
// status line, the command menu, a path prompt) and how input steers it.

#ifndef VEKHOST_VIEWCONTROL_H
#define VEKHOST_VIEWCONTROL_H

#include "gl/views.h"

// Which views the window shows, one or all four in quarters, and how the
// pointer and the keys steer their cameras. Window positions are in pixels
// from the top-left corner; viewports, as OpenGL's, from the bottom-left.
class CViewControl
{
public:
    static const int MAX_PANES = 4;

    CViewControl(CEditorViews& views, int width, int height);

    // The window's new size in pixels.
    void Resize(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
    // Keys 1-4: one view over the whole window.
    void Show(EViewKind kind);
    // Tab: the four views in quarters, or back to the current one alone.
    void ToggleQuarters();
    bool Quarters() const { return mbQuarters; }
    // The view that keys steer: the one shown, or in quarters the last one
    // the pointer was over.
    EViewKind Current() const { return mCurrent; }
    // The views shown and their viewports; returns how many.
    int Panes(EViewKind kinds[MAX_PANES], CViewport viewports[MAX_PANES]) const;

    // The pointer: a button goes down (1 left, 2 middle, 3 right), moves,
    // comes up. Release is true for a button that did not drag: a click (a
    // right one opens the menu, a left one picks).
    void Press(int button, int x, int y);
    void Motion(int x, int y);
    bool Release(int button);
    // Where the last button went down: its view, and the pixel in that
    // view's viewport (from its bottom-left corner).
    EViewKind PressedView() const { return mDragged; }
    float PressedX() const { return mPressX; }
    float PressedY() const { return mPressY; }
    // Wheel steps towards the screen (positive) zoom in towards the pointer.
    void Wheel(int steps, int x, int y);

    // The keys' camera moves: arrows orbit the 3D view (pan with across)
    // or pan a 2D one; zoom steps as the wheel at the view's centre.
    void Arrow(int right, int up, bool across);
    void ZoomStep(int steps);

private:
    bool PaneAt(int x, int y, EViewKind& kind, CViewport& viewport) const;
    // The view a camera move goes to, no longer framed.
    CView& Steered(EViewKind kind);
    void Pan(EViewKind kind, float right, float up);
    void Zoom(EViewKind kind, int steps, float right, float up);

    CEditorViews& mViews;
    int mWidth;
    int mHeight;
    bool mbQuarters = false;
    EViewKind mCurrent = VIEW_3D;
    int mButton = 0;
    EViewKind mDragged = VIEW_3D;
    int mDragHeight = 1;
    int mLastX = 0;
    int mLastY = 0;
    int mTravel = 0;
    float mPressX = 0;
    float mPressY = 0;
};

#endif
