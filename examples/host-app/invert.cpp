// A filter module: provides "filter" under the minor name "invert".

#include "imagetool.h"
#include "vonex_client.h"

namespace
{

const char* Describe()
{
    return "inverts each pixel";
}

void Apply(unsigned char* pixels, int count)
{
    for (int i = 0; i < count; i++)
        pixels[i] = (unsigned char)(255 - pixels[i]);
}

const _FilterTable s_Filter = {0, Describe, Apply};

CVonexTableClient g_Client("invert", "invert filter 1.0", {VonexProvide("filter", "invert", &s_Filter)});

} // namespace

VONEX_CLIENT_ENTRY(g_Client)
