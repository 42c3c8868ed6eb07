#ifndef VEKHOST_COLOURRAMP_H
#define VEKHOST_COLOURRAMP_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "drawnpaths.h"
#include "runtiming.h"

// The host's colour ramp for values along paths and densities: dark violet
// through blue and green to yellow, its lightness rising all the way, so
// that equal steps of value look like equal steps of colour, on screen, in
// grey and to most colour-blind eyes. t runs from 0 to 1 (clamped).
void RampColour(float t, unsigned char rgb[3]);
// The same as RGBA bytes in one word, opaque, as colour arrays take them.
uint32_t RampBytes(float t);

// What --colour colours the paths by.
enum EColourBy
{
    COLOUR_OFF,
    COLOUR_SPEED,
    COLOUR_HEIGHT,
    COLOUR_TIME,
    COLOUR_BY_COUNT
};

struct CColourByDef
{
    EColourBy by;
    // Its --colour word; "off" for none.
    const char* word;
};

const CColourByDef& ColourBy(EColourBy by);
// The colouring a --colour word names (off excluded); null when none does.
const CColourByDef* ColourByWord(const std::string& word);
// "speed|height|time": the words --colour takes, between them between and
// before the last one last.
std::string ColourByWords(const char* between, const char* last);

// A run to colour: its primitives among those of paths, and the file it
// was loaded from (empty when not known), whose recording may number its
// nodes.
struct CColourRun
{
    size_t firstStrip;
    size_t stripCount;
    std::string file;
};

// How a run's values are counted: with the node numbers of its recording
// when its one line strip has a vertex per node, else by vertex; in
// seconds when its recording gives the step.
struct CRunClock
{
    const CRunTiming* pTiming = nullptr;
    bool seconds = false;
};

// The value of by at each vertex of a line strip, into values (strip.count
// of them). Speed is the distance between consecutive nodes divided by the
// difference of their node numbers (a difference below 1 counts as 1), in
// units per second when the clock is in seconds, at the later node of each
// step (the first node takes the first step's); time runs from the strip's
// first node; height is z.
void StripValues(const CDrawnPaths& paths, const CDrawnStrip& strip, EColourBy by, const CRunClock& clock,
                 float* values);

// The per-vertex colours of the runs drawn in one store of paths, along the
// ramp from the lowest value of all the runs to the highest.
class CPathColouring
{
public:
    // Colours the runs of each store (stores[i] with runs[i]); vertices of
    // other primitives than line strips are grey.
    void Update(EColourBy by, const std::vector<const CDrawnPaths*>& stores,
                const std::vector<std::vector<CColourRun>>& runs);
    // The colours of stores[i]'s vertices, as Update left them.
    const std::vector<uint32_t>& Colours(size_t store) const { return mColours[store]; }
    double Low() const { return mLow; }
    double High() const { return mHigh; }
    // What the values are, with their unit: "speed, units/s".
    const std::string& Title() const { return mTitle; }

private:
    std::vector<std::vector<uint32_t>> mColours;
    double mLow = 0;
    double mHigh = 0;
    std::string mTitle;
};

// Draws a store of paths with a colour per vertex, in the current GL state.
void DrawColouredPaths(const CDrawnPaths& paths, const std::vector<uint32_t>& colours);

#endif
