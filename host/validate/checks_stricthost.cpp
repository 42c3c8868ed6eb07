// The checks where the validator is a stricter host than vekhost: it keeps
// what the contract lets a host keep, where vekhost makes copies.
#include "checkcontext.h"
#include "checks.h"
#include "filetypetexts.h"
#include "harness.h"

void CheckFileTypeTexts(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    harness.DispatchAll([](const std::string&) {});
    check.Step("comparing the texts given to RegisterFileType with what they said, before the unload");
    std::vector<std::string> changed = g_FileTypeTexts.Changed();
    harness.Stop();
    if (changed.empty())
        check.Pass("the texts of every file type it registered stayed as they were until its unload");
    else
        check.Fail(FirstOf(changed) +
                   " changed before its unload: a host keeps the texts RegisterFileType is "
                   "given, not copies; pass texts that live as long as the module (string literals, or texts the "
                   "plugin keeps until its unload)");
}
