#ifndef VONEX_SERVED_INDEX_H
#define VONEX_SERVED_INDEX_H

#include <unordered_map>
#include <vector>

#include "vonex.h"

// Which provider filled which requirement, as the resolution loop had it
// done, so that a module swapped out can give back what it filled. A
// record goes with either of its clients; until then it names both.
class CVonexServer::CServedIndex
{
public:
    struct CServed
    {
        APIDescriptor_t* pRequire;
        CVonexClient* pRequirer;
        APIDescriptor_t* pProvided;
        CVonexClient* pProvider;
    };

    void Add(const CServed& served);
    // Every record that names pClient, in the order they were added, taken out.
    std::vector<CServed> Take(CVonexClient* pClient);
    bool Empty() const { return mByRequire.empty(); }
    void Clear();

private:
    std::unordered_map<APIDescriptor_t*, CServed> mByRequire;
    // The requirements of each client's records; a record taken out by its
    // other client leaves its key behind, which is passed over.
    std::unordered_map<CVonexClient*, std::vector<APIDescriptor_t*>> mByClient;
};

#endif
