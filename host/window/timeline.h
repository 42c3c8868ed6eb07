#ifndef VEKHOST_TIMELINE_H
#define VEKHOST_TIMELINE_H

#include <stddef.h>

// The timeline bar above the status line: it follows the first line strip
// drawn, and its tick shows which vertex the cross is on. This is where on
// the bar a vertex is, which vertex a point of the bar stands for, and
// which rows of the window the bar takes.
class CTimeline
{
public:
    // The bar's height, right above the status line's.
    static const int HEIGHT = 10;
    // The bar's ends are this far from the window's sides.
    static const int MARGIN = 4;

    // length: the vertices of the strip the bar follows, 0 when none.
    explicit CTimeline(size_t length) : mLength(length) {}

    bool Shown() const { return mLength > 0; }
    // The vertex nearest to mark that the strip has; 0 when it has none.
    long Clamp(long mark) const;
    // Where mark (clamped) lies on the bar, 0 at its start and 1 at its
    // end; -1 when there is no bar.
    float Fraction(long mark) const;
    // The vertex under column x of a bar as wide as the window.
    long VertexAt(int x, int windowWidth) const;
    // Whether row y is on the bar, whose bottom row is right above row
    // statusTop, where the status line begins.
    bool Contains(int y, int statusTop) const;

private:
    size_t mLength;
};

#endif
