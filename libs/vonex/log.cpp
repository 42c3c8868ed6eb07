#include <stdio.h>

#include "internal.h"

// This copy's sink: each module and the host have their own.
static PFN_VNX_PRINTF_VA g_pPrintf = nullptr;

void Vnx_Printf(const char* text, ...)
{
    if (!text)
        return;
    va_list args;
    va_start(args, text);
    if (g_pPrintf)
    {
        g_pPrintf(text, args);
        va_end(args);
        return;
    }
    char buffer[4096];
    int length = vsnprintf(buffer, sizeof(buffer), text, args);
    va_end(args);
    if (length < 0)
        return;
    // Written as plain text: a percent sign the formatting produced stays.
    fputs(buffer, stdout);
    fflush(stdout);
}

void Set_Vnx_Printf(PFN_VNX_PRINTF_VA pf)
{
    g_pPrintf = pf;
}

PFN_VNX_PRINTF_VA Vnx_GetPrintf()
{
    return g_pPrintf;
}

void fini_stub()
{
    fputs("fini_stub\n", stdout);
}
