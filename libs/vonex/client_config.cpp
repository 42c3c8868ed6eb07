/*
 * Registers a table of APIs whose minor names come from the server's configuration: it selects the
 * client's section, then looks up each entry's minor and hands the result to AddAPI.
 */
#include "internal.h"

bool CVonexClient::ConfigXML(CVonexServer* pServer, const char* client_name, const XMLConfigEntry_t* entries)
{
    if (!client_name)
        client_name = GetName();
    Vnx_Printf("Dynamic APIs for client '%s'\n", GetInfo());
    if (!pServer->SelectClientConfig(client_name))
    {
        Vnx_Printf("Failed to select vonex client config '%s'\n", client_name);
        return false;
    }
    int count = 0;
    // An entry of type VNX_UNKNOWN ends the table; without one the loop would run past the array.
    for (const XMLConfigEntry_t* pEntry = entries; pEntry->type != VNX_UNKNOWN; pEntry++, count++)
    {
        char* minor;
        if (!pServer->GetConfigForAPI(pEntry->api, &minor))
        {
            Vnx_Printf("GetConfigForAPI '%s' failed - invalid XML config file?\n", pEntry->api);
            // Earlier entries are not taken back: if the third lookup fails, the first two stay as
            // AddAPI left them.
            return false;
        }
        AddAPI(pEntry->api, minor, pEntry->size, pEntry->type, pEntry->pTable);
    }
    Vnx_Printf("%d dynamic interfaces parsed for '%s'\n", count, client_name);
    return true;
}
