#ifndef VONEX_OBSERVER_STEP_H
#define VONEX_OBSERVER_STEP_H

#include "vonex.h"

// Tells the observer of a step for as long as this object lives, so that a
// step ends on every way out of the code that runs it.
class CVnxStepScope
{
public:
    CVnxStepScope(CVonexObserver& observer, EVonexStepKind kind, const char* file, CVonexClient* pClient,
                  const APIDescriptor_t* pAPI)
        : mObserver(observer), mKind(kind)
    {
        mObserver.OnStepBegin(CVonexStep{kind, file, pClient, pAPI});
    }
    ~CVnxStepScope() { mObserver.OnStepEnd(mKind); }
    CVnxStepScope(const CVnxStepScope&) = delete;
    CVnxStepScope& operator=(const CVnxStepScope&) = delete;

private:
    CVonexObserver& mObserver;
    const EVonexStepKind mKind;
};

#endif
