/*
 * Turns paths into per-vertex colours and draws them. CPathColouring::Update reads the timing of
 * each run, lets StripValues compute the speed, height or time at the line strips' vertices, finds
 * the lowest and highest finite value over all stores and maps what lies between onto the ramp.
 * The colour arrays run parallel to the stores' vertices, so Update has to run again once a
 * store's vertices change, before DrawColouredPaths gets the colours.
 */
#include "colourramp.h"

#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include "optiontable.h"
#include <algorithm>

namespace
{

// Stops of the ramp, evenly spaced, between which it runs straight in RGB.
const unsigned char STOPS[][3] = {
    {68, 1, 84},    {72, 40, 120},  {62, 73, 137},  {49, 104, 142}, {38, 130, 142},
    {31, 158, 137}, {53, 183, 121}, {110, 206, 88}, {253, 231, 37},
};
const int STOP_COUNT = sizeof STOPS / sizeof STOPS[0];

// In the order of EColourBy, because ColourBy indexes the table by the enum value.
const CColourByDef COLOURINGS[COLOUR_BY_COUNT] = {
    {COLOUR_OFF, "off"},
    {COLOUR_SPEED, "speed"},
    {COLOUR_HEIGHT, "height"},
    {COLOUR_TIME, "time"},
};

// What other primitives than line strips are drawn in while colouring.
const unsigned char OTHER_GREY[4] = {170, 170, 170, 255};

// Copies the bytes in memory order, so red stays first whatever the machine's byte order;
// glColorPointer reads them back as four unsigned bytes.
uint32_t Pack(const unsigned char rgba[4])
{
    uint32_t bytes;
    memcpy(&bytes, rgba, sizeof bytes);
    return bytes;
}

double Distance(const CDrawnPaths::CPoint& a, const CDrawnPaths::CPoint& b)
{
    double dx = (double)b.v[0] - a.v[0], dy = (double)b.v[1] - a.v[1], dz = (double)b.v[2] - a.v[2];
    return sqrt(dx * dx + dy * dy + dz * dz);
}

std::string TitleOf(EColourBy by, bool seconds)
{
    switch (by)
    {
    case COLOUR_SPEED:
        return seconds ? "speed, units/s" : "speed, units per node number";
    case COLOUR_HEIGHT:
        return "height, units";
    case COLOUR_TIME:
        return seconds ? "time, s" : "time, node numbers";
    default:
        return "";
    }
}

} // namespace

void RampColour(float t, unsigned char rgb[3])
{
    // Negated so that NaN fails the comparison too and becomes 0; converting NaN to int below
    // would be undefined.
    if (!(t > 0))
        t = 0;
    if (t > 1)
        t = 1;
    float at = t * (STOP_COUNT - 1);
    // At t = 1 the position is 8, the last stop, which has no successor; holding stop at 7 makes f
    // = 1 and yields the last colour exactly. For t = 0.3 the position is 2.4, so stop is 2 and f
    // is 0.4.
    int stop = std::min((int)at, STOP_COUNT - 2);
    float f = at - stop;
    for (int c = 0; c < 3; c++)
        rgb[c] = (unsigned char)lroundf(STOPS[stop][c] + (STOPS[stop + 1][c] - STOPS[stop][c]) * f);
}

uint32_t RampBytes(float t)
{
    unsigned char rgba[4] = {0, 0, 0, 255};
    RampColour(t, rgba);
    return Pack(rgba);
}

const CColourByDef& ColourBy(EColourBy by)
{
    return COLOURINGS[by];
}

const CColourByDef* ColourByWord(const std::string& word)
{
    for (const CColourByDef& def : COLOURINGS)
        if (def.by != COLOUR_OFF && word == def.word)
            return &def;
    return nullptr;
}

std::string ColourByWords(const char* between, const char* last)
{
    std::vector<std::string> words;
    for (const CColourByDef& def : COLOURINGS)
        if (def.by != COLOUR_OFF)
            words.push_back(def.word);
    return JoinWords(words, between, last);
}

void StripValues(const CDrawnPaths& paths, const CDrawnStrip& strip, EColourBy by, const CRunClock& clock,
                 float* values)
{
    const CPointStore& v = paths.Vertices();
    // The recorded numbers count only when there is one for each vertex; otherwise the vertex
    // index stands in, and the lambda below hides the difference.
    const std::vector<int32_t>* numbers =
        clock.pTiming && clock.pTiming->numbers.size() == strip.count ? &clock.pTiming->numbers : nullptr;
    double perNumber = clock.seconds && numbers ? clock.pTiming->secondsPerNumber : 1;
    auto number = [numbers](size_t i) { return numbers ? (double)(*numbers)[i] : (double)i; };
    for (size_t i = 0; i < strip.count; i++)
    {
        const CDrawnPaths::CPoint& p = v[strip.first + i];
        switch (by)
        {
        case COLOUR_HEIGHT:
            values[i] = p.v[2];
            break;
        case COLOUR_TIME:
            // Subtracting the first node's number makes each strip start at 0, even when its
            // recording starts at a later number.
            values[i] = (float)((number(i) - number(0)) * perNumber);
            break;
        case COLOUR_SPEED:
        {
            if (strip.count < 2)
            {
                values[i] = 0;
                break;
            }
            // The first vertex has no step behind it and borrows the one to vertex 1. With node
            // numbers 10 and 14, a distance of 8 and 0.5 seconds per number, the speed is 8 / (4 *
            // 0.5) = 4 units per second at both vertices.
            size_t later = i == 0 ? 1 : i;
            double step = std::max(1.0, number(later) - number(later - 1));
            values[i] = (float)(Distance(v[strip.first + later - 1], v[strip.first + later]) / (step * perNumber));
            break;
        }
        default:
            values[i] = 0;
        }
    }
}

void CPathColouring::Update(EColourBy by, const std::vector<const CDrawnPaths*>& stores,
                            const std::vector<std::vector<CColourRun>>& runs)
{
    // Every run's timing first: the values share one unit, seconds only
    // when every run's recording gives its step.
    std::vector<std::vector<CRunTiming>> timings(stores.size());
    std::vector<std::vector<bool>> timed(stores.size());
    // Heights have no time in them, so their values and title never depend on the clock.
    bool seconds = by != COLOUR_HEIGHT;
    size_t runCount = 0;
    for (size_t s = 0; s < stores.size(); s++)
    {
        timings[s].resize(runs[s].size());
        timed[s].resize(runs[s].size());
        for (size_t r = 0; r < runs[s].size(); r++)
        {
            // A run without a file, or whose timing cannot be read, is counted by vertex index,
            // and through the next line it also takes seconds away from all the other runs.
            timed[s][r] = !runs[s][r].file.empty() && ReadRunTiming(runs[s][r].file, timings[s][r]);
            seconds = seconds && timed[s][r] && timings[s][r].secondsPerNumber > 0;
            runCount++;
        }
    }
    // With no runs the loop has ruled nothing out, so seconds would still be true without any
    // recording behind it.
    seconds = seconds && runCount > 0;
    std::vector<std::vector<float>> values(stores.size());
    bool any = false;
    double low = 0, high = 0;
    for (size_t s = 0; s < stores.size(); s++)
    {
        const CDrawnPaths& paths = *stores[s];
        // NaN marks the vertices that no line strip of a run fills in; the last loop turns what is
        // still NaN into grey.
        values[s].assign(paths.Vertices().size(), NAN);
        for (size_t r = 0; r < runs[s].size(); r++)
        {
            const CColourRun& run = runs[s][r];
            CRunClock clock;
            clock.pTiming = timed[s][r] ? &timings[s][r] : nullptr;
            clock.seconds = seconds;
            for (size_t i = run.firstStrip; i < run.firstStrip + run.stripCount; i++)
            {
                const CDrawnStrip& strip = paths.Strips()[i];
                if (!IsPath(strip))
                    continue;
                float* out = &values[s][strip.first];
                StripValues(paths, strip, by, clock, out);
                for (size_t k = 0; k < strip.count; k++)
                {
                    // One infinite or NaN value would spoil the range for every other vertex, so
                    // it is left out here and drawn grey.
                    if (!isfinite(out[k]))
                        continue;
                    low = any ? std::min(low, (double)out[k]) : out[k];
                    high = any ? std::max(high, (double)out[k]) : out[k];
                    any = true;
                }
            }
        }
    }
    mLow = low;
    mHigh = high;
    mTitle = TitleOf(by, seconds);
    mColours.assign(stores.size(), {});
    // Values that differ by rounding alone (a steady speed) are one value,
    // drawn in the ramp's middle: spread over the ramp, the rounding would
    // show as colours flickering along the path.
    double span = high - low;
    // With values from 100 to 100.005 the span 0.005 is not above 0.01, so they count as flat. If
    // all values are 0, the comparison 0 > 0 fails as well, which keeps the mapping below from
    // dividing by zero.
    bool flat = !(span > 1e-4 * std::max(fabs(low), fabs(high)));
    for (size_t s = 0; s < stores.size(); s++)
    {
        mColours[s].resize(values[s].size());
        for (size_t i = 0; i < values[s].size(); i++)
            mColours[s][i] = !isfinite(values[s][i]) ? Pack(OTHER_GREY)
                             : flat                  ? RampBytes(0.5f)
                                                     : RampBytes((float)((values[s][i] - low) / span));
    }
}

void DrawColouredPaths(const CDrawnPaths& paths, const std::vector<uint32_t>& colours)
{
    // glDrawArrays reads a colour for each vertex it draws, so a shorter array would be read past
    // its end.
    if (paths.Empty() || colours.size() != paths.Vertices().size())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(CDrawnPaths::CPoint), paths.Vertices().data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours.data());
    for (const CDrawnStrip& strip : paths.Strips())
        if (strip.count)
            glDrawArrays(strip.mode, (GLint)strip.first, (GLsizei)strip.count);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
