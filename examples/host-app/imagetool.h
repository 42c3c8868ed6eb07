#ifndef IMAGETOOL_H
#define IMAGETOOL_H

// The APIs of imagetool, an application with filter plugins: their tables,
// shared by the application and its modules. Every table begins with its
// size, which the module system sets and compares: a change to a table
// changes its size, so that a module built against another layout is
// refused rather than called wrongly.

// "filter", provided by each filter module under its own minor name.
struct _FilterTable
{
    int m_nSize;
    // The filter in a few words.
    const char* (*m_pfnDescribe)();
    // Filters count grey pixels in place.
    void (*m_pfnApply)(unsigned char* pixels, int count);
};

// "imagetool", provided by the application to its modules.
struct _ImageToolTable
{
    int m_nSize;
    // Shows one line of a module's on the application's console.
    void (*m_pfnReport)(const char* text);
};

// "pipeline", provided by the pipeline module, which the application runs.
struct _PipelineTable
{
    int m_nSize;
    void (*m_pfnRun)(unsigned char* pixels, int count);
};

#endif
