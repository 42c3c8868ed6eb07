#ifndef VEKHOST_SCALEBAR_H
#define VEKHOST_SCALEBAR_H

#include <string>

struct CViewport;

// The key to a picture coloured along the ramp: what the colours count, in
// real numbers and units, and the ramp between its lowest and highest value.
struct CScaleBar
{
    // "runs per cell, cells of 20 units", "speed, units/s".
    std::string title;
    double low = 0;
    double high = 0;
    // The ramp runs logarithmically from low to high (counts from 1).
    bool logarithmic = false;
};

// The value at a place t (0 to 1) along the bar.
double ScaleValueAt(const CScaleBar& bar, double t);

// "250", "0.125", "1.5e+04": a value as the bar's labels write it, to three
// figures.
std::string ScaleLabel(double value);

// Blends the bar into the top-right corner of the viewport of an RGBA frame
// whose bottom row comes first: its title, the ramp, and the lowest, middle
// and highest values under it.
void BurnScaleBar(const CScaleBar& bar, const CViewport& viewport, int frameWidth, int frameHeight,
                  unsigned char* rgba);

#endif
