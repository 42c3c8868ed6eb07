#ifndef VEKHOST_CHECKDEF_H
#define VEKHOST_CHECKDEF_H

#include <vector>

class CCheckContext;

// One check of the validator: a stable dotted name, a one-line description
// for --list, the checks that must not have failed for it to run (else it
// is skipped), and its body.
struct CCheckDef
{
    const char* name;
    const char* description;
    std::vector<const char*> after;
    void (*run)(CCheckContext& check);
};

// Every check, in the order they run: each after the checks it depends on.
const std::vector<CCheckDef>& CheckDefs();

#endif
