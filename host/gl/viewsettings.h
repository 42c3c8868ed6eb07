#ifndef VEKHOST_VIEWSETTINGS_H
#define VEKHOST_VIEWSETTINGS_H

#include "camera.h"
#include "camerapresets.h"
#include "colourramp.h"
#include "heatmap.h"
#include "mapdraw.h"

// How the views start and what the host draws over the plugins' drawing.
// The command line's options write these fields as they read them
// (CHostOptions::view), so they have a header of their own that needs only
// what the fields are made of.
struct CViewSettings
{
    int width = 1024;
    int height = 768;
    // A pose given for the 3D camera; else it frames the scene.
    bool hasPose = false;
    CCameraPose pose;
    // The 3D view's camera preset.
    ECameraPreset preset = PRESET_PERSPECTIVE;
    // Start, end and direction marks on the captured line strips.
    bool marks = true;
    // The timeline's vertex on the first line strip, or -1 for none.
    long mark = -1;
    // Capture the vertices the plugins draw; without it there are no marks,
    // stats or layers (the measure of what capturing costs).
    bool capture = true;
    // Hand the renderer every vertex of the plugins' line strips, not only
    // those a quarter of a pixel apart.
    bool exactLines = false;
    // The 3D view as a heatmap of every run, and its cell size (0: chosen
    // from the runs' extent).
    EHeatMeasure heatmap = HEAT_OFF;
    float heatmapCell = 0;
    // The paths coloured along the ramp by a value at each vertex.
    EColourBy colour = COLOUR_OFF;
    // How the map is drawn, and whether the paths show through it.
    EMapStyle mapStyle = MAP_SHADED;
    bool mapSeeThrough = false;
};

#endif
