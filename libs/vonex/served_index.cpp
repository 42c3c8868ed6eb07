/*
 * Keeps the record of each filled requirement under its descriptor, with a list of keys per
 * client, so that Take hands over a departing client's records without searching the rest.
 */
#include "served_index.h"

void CVonexServer::CServedIndex::Add(const CServed& served)
{
    mByRequire[served.pRequire] = served;
    mByClient[served.pRequirer].push_back(served.pRequire);
    if (served.pProvider != served.pRequirer)
        mByClient[served.pProvider].push_back(served.pRequire);
}

std::vector<CVonexServer::CServedIndex::CServed> CVonexServer::CServedIndex::Take(CVonexClient* pClient)
{
    std::vector<CServed> taken;
    auto keys = mByClient.find(pClient);
    if (keys == mByClient.end())
        return taken;
    for (APIDescriptor_t* pRequire : keys->second)
    {
        auto found = mByRequire.find(pRequire);
        // A stale key may find nothing, or a newer record naming two other clients, which has to
        // stay.
        if (found == mByRequire.end() || (found->second.pRequirer != pClient && found->second.pProvider != pClient))
            continue;
        taken.push_back(found->second);
        mByRequire.erase(found);
    }
    mByClient.erase(keys);
    return taken;
}

void CVonexServer::CServedIndex::Clear()
{
    mByRequire.clear();
    mByClient.clear();
}
