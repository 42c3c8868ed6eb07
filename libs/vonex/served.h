#ifndef VONEX_SERVED_H
#define VONEX_SERVED_H

#include <list>
#include <vector>

#include "vonex.h"

// A met requirement, its client, and the provided API that filled it.
struct CVnxServed
{
    APIDescriptor_t* pRequire;
    CVonexClient* pRequirer;
    APIDescriptor_t* pProvided;
    CVonexClient* pProvider;
};

// Every met requirement that pClient filled for another client, and every
// one of pClient's own (its managers' included) with the provider that
// filled it, found from the descriptors and tables as they stand, so that a
// resolution need not record who filled what. The slots are walked front to
// back; each client's own requirements come before those of its list
// managers, and those before its match managers' (a CVonexMatchManager's:
// another kind keeps what it built to itself).
//
// A requirement's provider is one of the provided APIs of the active
// clients that match it by name and size and have served (their count above
// zero): the only one, or else the first whose module file holds an address
// that the table holds, or else the first, as a resolution would choose.
std::vector<CVnxServed> Vnx_FindServed(std::list<CVonexClientSlot>& slots, CVonexClient* pClient);

#endif
