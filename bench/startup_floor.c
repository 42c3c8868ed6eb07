/* The floor of a vekhost run that draws nothing: a bare program that links
   only what the module system needs (libstdc++, libxml2 and GLib), touches
   each library once and prints a version line, as `vekhost --version` does. */

#include <glib.h>
#include <libxml/xmlversion.h>
#include <stdio.h>

int main(void)
{
    xmlCheckVersion(LIBXML_VERSION);
    gchar* name = g_strdup("floor");
    printf("%s 1.0\n", name);
    g_free(name);
    return 0;
}
