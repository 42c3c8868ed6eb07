// vekhost's GL and pictures: the "qgl" table, its trace, the offscreen
// context, the editor's views, their camera and grid, and PNG output.

#ifndef VEKHOST_VIEWS_H
#define VEKHOST_VIEWS_H

#include <string>

#include "camera.h"
#include "offscreen.h"

struct CSceneExtent;

// The editor's views, drawn offscreen. A redraw first measures what the 3D
// windows draw (a pass that is not traced), then draws the 2D views YZ, XZ
// and XY with every hooked 2D window, and last the 3D view: a neutral
// background, the ground grid and every hooked 3D window, seen by the given
// camera or by one that frames the measured scene. The picture left in the
// buffer is the 3D view's.
class CEditorViews
{
public:
    CEditorViews(int width, int height, const CCameraPose* pPose);

    // The first redraw creates the OpenGL context; false with a reason.
    bool Redraw(std::string& error);
    // Redraws, then writes the 3D view to a PNG file.
    bool Render(const std::string& path, std::string& error);

private:
    void Draw2DView(int view, const float center[3], float radius);
    void Draw3DView(const CSceneExtent& scene);

    COffscreenContext mContext;
    int mWidth;
    int mHeight;
    bool mbHasPose;
    CCameraPose mPose;
};

#endif
