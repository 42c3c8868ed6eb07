// A filter module: provides "filter" under the minor name "threshold".

#include "imagetool.h"
#include "vonex_client.h"

namespace
{

const char* Describe()
{
    return "turns each pixel black or white at 128";
}

void Apply(unsigned char* pixels, int count)
{
    for (int i = 0; i < count; i++)
        pixels[i] = pixels[i] < 128 ? 0 : 255;
}

const _FilterTable s_Filter = {0, Describe, Apply};

CVonexTableClient g_Client("threshold", "threshold filter 1.0", {VonexProvide("filter", "threshold", &s_Filter)});

} // namespace

VONEX_CLIENT_ENTRY(g_Client)
