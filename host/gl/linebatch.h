#ifndef VEKHOST_LINEBATCH_H
#define VEKHOST_LINEBATCH_H

#include <stddef.h>

#include <vector>

// Lines the host draws itself (the grids, the marks on the paths), kept and
// then drawn from one vertex array, each primitive with its colour set
// before it is drawn: the state the plugins' own lines are drawn in. A
// colour that changes between primitives of immediate mode stays in every
// vertex Mesa takes after it, and a colour given per vertex makes the
// renderer build shaders of their own for these lines, among them a
// triangle setup function that Mesa compiles anew in every run: longer
// than drawing a small picture takes.
class CLineBatch
{
public:
    // Starts a primitive (GL_LINES, GL_LINE_STRIP or GL_LINE_LOOP) of this
    // colour; the vertices added next are its.
    void Begin(unsigned int mode, const float color[3]);
    void Vertex(float x, float y, float z);
    // Draws the primitives in the order they were begun: where two cross,
    // the later one is on top.
    void Draw() const;

private:
    struct CPrimitive
    {
        unsigned int mode;
        const float* color;
        size_t first, count;
    };
    std::vector<float> mPoints;
    std::vector<CPrimitive> mPrimitives;
};

#endif
