#ifndef VYRVIEW_H
#define VYRVIEW_H

#include <stdint.h>

#include "igl.h"
#include "vyrlib.h"

// Draws a recording into the host's 3D view as a red line strip through its
// nodes' positions, read straight from the record at every redraw. One
// reference count serves both view interfaces.
class CVyrRender : public IGL2DWindow, public IGL3DWindow
{
public:
    CVyrRender();
    virtual ~CVyrRender();

    // Remembers the record (borrowed, never changed) and hooks the renderer
    // into the host's 2D views and then its 3D view.
    void Register(vyr_t* pvyr);

    void IncRef() override;
    void DecRef() override;
    void Draw2D(VIEWTYPE vt) override;
    void Draw3D() override;

    int32_t refCount;
    vyr_t* m_pvyr;
};

#endif
