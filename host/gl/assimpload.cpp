// The Open Asset Import Library, opened when the first map is read rather
// than at start-up (see lazylibrary.h): it and the libraries it pulls in
// would cost every run that draws no map part of its start-up time.

#include "assimpload.h"

#include "lazylibrary.h"

// Every function of the library's C interface the host calls. A call of one
// not listed here fails to link: add it.
#define VYR_ASSIMP_FUNCTIONS(X, lib) \
    X(lib, aiGetErrorString) \
    X(lib, aiImportFile) \
    X(lib, aiIsExtensionSupported) \
    X(lib, aiReleaseImport)

VYR_ASSIMP_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, assimp)

asm(".text\n" VYR_ASSIMP_FUNCTIONS(VYR_LAZY_ASM_ENTRY, assimp));

namespace
{

const CLazySymbol ASSIMP_SYMBOLS[] = {VYR_ASSIMP_FUNCTIONS(VYR_LAZY_SYMBOL, assimp)};

} // namespace

extern "C" {
__attribute__((visibility("hidden")))
CLazyLibrary vyr_lazy_assimp = {VYR_ASSIMP_SONAME, "cannot read a map without the Open Asset Import Library",
                                ASSIMP_SYMBOLS, sizeof(ASSIMP_SYMBOLS) / sizeof(ASSIMP_SYMBOLS[0]), nullptr};
}

bool LoadImporter(std::string& error)
{
    return LoadLazyLibrary(vyr_lazy_assimp, error);
}
