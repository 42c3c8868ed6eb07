/*
 * Emits a stub, a slot and a symbol entry for each function in the GL list, and ties them to Mesa
 * in vyr_lazy_gl, which LoadRenderer can open before the first call.
 */
#include "glload.h"

#include "glfunctions.h"
#include "lazylibrary.h"

VYR_GL_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, gl)

asm(".text\n" VYR_GL_FUNCTIONS(VYR_LAZY_ASM_ENTRY, gl));

namespace
{

const CLazySymbol GL_SYMBOLS[] = {VYR_GL_FUNCTIONS(VYR_LAZY_SYMBOL, gl)};

} // namespace

extern "C" {
__attribute__((visibility("hidden"))) CLazyLibrary vyr_lazy_gl = {
    VYR_OSMESA_SONAME, "cannot draw without Mesa's offscreen renderer", GL_SYMBOLS,
    sizeof(GL_SYMBOLS) / sizeof(GL_SYMBOLS[0]), nullptr};
}

bool LoadRenderer(std::string& error)
{
    return LoadLazyLibrary(vyr_lazy_gl, error);
}
