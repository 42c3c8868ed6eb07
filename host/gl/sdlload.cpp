// SDL2 and Xlib, opened when the window first calls them rather than at
// start-up; the calls stay as they are (see lazylibrary.h). A library
// that cannot be opened ends the run with one line.

#include "lazylibrary.h"

// Every SDL function the window and the legend call, their own code's and
// those of SDL's test font, which is linked in statically. A call of one not
// listed here fails to link: add it.
#define VYR_SDL_FUNCTIONS(X, lib) \
    X(lib, SDL_CreateRGBSurface) \
    X(lib, SDL_CreateRGBSurfaceWithFormat) \
    X(lib, SDL_CreateRenderer) \
    X(lib, SDL_CreateSoftwareRenderer) \
    X(lib, SDL_CreateTexture) \
    X(lib, SDL_CreateTextureFromSurface) \
    X(lib, SDL_CreateWindow) \
    X(lib, SDL_DestroyRenderer) \
    X(lib, SDL_DestroyTexture) \
    X(lib, SDL_DestroyWindow) \
    X(lib, SDL_EventState) \
    X(lib, SDL_FreeSurface) \
    X(lib, SDL_GetError) \
    X(lib, SDL_GetModState) \
    X(lib, SDL_GetMouseState) \
    X(lib, SDL_GetRenderDrawColor) \
    X(lib, SDL_GetRendererOutputSize) \
    X(lib, SDL_GetTicks) \
    X(lib, SDL_GetWindowWMInfo) \
    X(lib, SDL_Init) \
    X(lib, SDL_LockTexture) \
    X(lib, SDL_PollEvent) \
    X(lib, SDL_PushEvent) \
    X(lib, SDL_Quit) \
    X(lib, SDL_RegisterEvents) \
    X(lib, SDL_RenderClear) \
    X(lib, SDL_RenderCopy) \
    X(lib, SDL_RenderDrawLine) \
    X(lib, SDL_RenderDrawRect) \
    X(lib, SDL_RenderFillRect) \
    X(lib, SDL_RenderPresent) \
    X(lib, SDL_SetHint) \
    X(lib, SDL_SetRenderDrawBlendMode) \
    X(lib, SDL_SetRenderDrawColor) \
    X(lib, SDL_SetTextureAlphaMod) \
    X(lib, SDL_SetTextureBlendMode) \
    X(lib, SDL_SetTextureColorMod) \
    X(lib, SDL_SetWindowTitle) \
    X(lib, SDL_UnlockTexture) \
    X(lib, SDL_WaitEvent) \
    X(lib, SDL_WaitEventTimeout) \
    X(lib, SDL_calloc) \
    X(lib, SDL_free) \
    X(lib, SDL_malloc) \
    X(lib, SDL_memcpy) \
    X(lib, SDL_realloc) \
    X(lib, SDL_strlen) \
    X(lib, SDL_vsnprintf)

// Xlib, which SDL opens for itself: the handlers that report a lost display,
// the window's reading of a dropped selection and its word that a frame is
// shown.
#define VYR_X11_FUNCTIONS(X, lib) \
    X(lib, XChangeProperty) \
    X(lib, XFlush) \
    X(lib, XFree) \
    X(lib, XGetWindowProperty) \
    X(lib, XInternAtom) \
    X(lib, XSetErrorHandler) \
    X(lib, XSetIOErrorHandler)

VYR_SDL_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, sdl)
VYR_X11_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, x11)

asm(".text\n" VYR_SDL_FUNCTIONS(VYR_LAZY_ASM_ENTRY, sdl) VYR_X11_FUNCTIONS(VYR_LAZY_ASM_ENTRY, x11));

namespace
{

const CLazySymbol SDL_SYMBOLS[] = {VYR_SDL_FUNCTIONS(VYR_LAZY_SYMBOL, sdl)};
const CLazySymbol X11_SYMBOLS[] = {VYR_X11_FUNCTIONS(VYR_LAZY_SYMBOL, x11)};

} // namespace

extern "C" {
__attribute__((visibility("hidden"))) CLazyLibrary vyr_lazy_sdl = {
    VYR_SDL2_SONAME, "cannot open a window without SDL2", SDL_SYMBOLS, sizeof(SDL_SYMBOLS) / sizeof(SDL_SYMBOLS[0]),
    nullptr};
}

extern "C" {
__attribute__((visibility("hidden"))) CLazyLibrary vyr_lazy_x11 = {
    VYR_X11_SONAME, "cannot watch the display without Xlib", X11_SYMBOLS,
    sizeof(X11_SYMBOLS) / sizeof(X11_SYMBOLS[0]), nullptr};
}
