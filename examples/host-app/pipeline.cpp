// The pipeline module: requires the application's "imagetool" API and one
// "filter", whose minor name its section of the configuration file gives,
// and provides "pipeline", which the application runs. The server hands
// it both tables before the application can call it.

#include <stdio.h>

#include "imagetool.h"
#include "vonex_client.h"

namespace
{

_ImageToolTable g_ImageTool;
_FilterTable g_Filter;

void Run(unsigned char* pixels, int count)
{
    char line[256];
    snprintf(line, sizeof line, "pipeline: the filter %s", g_Filter.m_pfnDescribe());
    g_ImageTool.m_pfnReport(line);
    g_Filter.m_pfnApply(pixels, count);
}

const _PipelineTable s_Pipeline = {0, Run};

CVonexTableClient g_Client("pipeline", "pipeline 1.0",
                           {VonexProvide("pipeline", "main", &s_Pipeline),
                            VonexRequire("imagetool", "*", &g_ImageTool)});

// The filter is the configuration's choice: <api name="filter">invert</api>
// in the section named "pipeline".
const XMLConfigEntry_t CONFIGURED[] = {
    {"filter", VNX_REQUIRE, sizeof(_FilterTable), &g_Filter},
    {nullptr, VNX_UNKNOWN, 0, nullptr},
};

} // namespace

VONEX_EXPORT CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer)
{
    if (!g_Client.Enumerate(version, pServer))
        return nullptr;
    // Without a filter chosen the module declines: the server unloads it.
    return g_Client.ConfigXML(pServer, nullptr, CONFIGURED) ? &g_Client : nullptr;
}
