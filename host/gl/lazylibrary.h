#ifndef VEKHOST_LAZYLIBRARY_H
#define VEKHOST_LAZYLIBRARY_H

#include <stddef.h>

#include <string>

// A shared library that the host opens on first use instead of at start-up:
// Mesa, which pulls in LLVM, and SDL with its audio, Wayland and X11 libraries
// cost a run that draws nothing most of its start-up time.
//
// Each function the host calls gets a stub of its own name, so that no call
// site changes: the stub jumps through its slot, as a call
// through the PLT does. A slot first holds a thunk that opens the library,
// binds every slot of the list and goes on to the real function with the
// caller's arguments untouched. A library that cannot be opened ends the run
// with one line and status 1; LoadLazyLibrary lets a caller that can report
// the failure itself open it first.

struct CLazySymbol
{
    const char* name;
    void** slot;
};

struct CLazyLibrary
{
    // The name dlopen takes, and what the host needs it for, for the error.
    const char* soname;
    const char* purpose;
    const CLazySymbol* symbols;
    size_t count;
    void* handle;
};

// Opens the library and binds its slots, once; false with a one-line reason.
bool LoadLazyLibrary(CLazyLibrary& library, std::string& error);

// A library's list is a macro LIST(X, lib) that calls X(lib, name) once per
// function. In the one source that defines the library (a CLazyLibrary named
// vyr_lazy_<lib>, with C linkage):
//   LIST(VYR_LAZY_DECLARE_SLOT, lib)             declares the slots,
//   asm(".text\n" LIST(VYR_LAZY_ASM_ENTRY, lib)) emits the stubs and thunks,
//   { LIST(VYR_LAZY_SYMBOL, lib) }               lists them for the binding.

// Each stub's slot, which first holds the address of its thunk: writable,
// and hidden as the stub is.
// clang-format off
#define VYR_LAZY_ASM_SLOT(lib, name)                                                                                   \
    ".pushsection .data.rel.local, \"aw\"\n"                                                                           \
    ".balign 8\n"                                                                                                      \
    ".globl vyr_lazy_slot_" #lib "_" #name "\n"                                                                        \
    ".hidden vyr_lazy_slot_" #lib "_" #name "\n"                                                                       \
    "vyr_lazy_slot_" #lib "_" #name ": .quad vyr_lazy_first_" #lib "_" #name "\n"                                      \
    ".popsection\n"
// clang-format on

#if defined(__x86_64__) && defined(__ELF__)

// One instruction a line: clang-format would break the lines between an
// operand and its newline.
// clang-format off
#define VYR_LAZY_ASM_ENTRY(lib, name)                                                                                  \
    ".globl " #name "\n"                                                                                               \
    ".hidden " #name "\n"                                                                                              \
    ".type " #name ", @function\n" #name ":\n"                                                                         \
    "    jmp *vyr_lazy_slot_" #lib "_" #name "(%rip)\n"                                                                \
    "vyr_lazy_first_" #lib "_" #name ":\n"                                                                             \
    "    leaq vyr_lazy_slot_" #lib "_" #name "(%rip), %r11\n"                                                          \
    "    leaq vyr_lazy_" #lib "(%rip), %r10\n"                                                                         \
    "    jmp vyr_lazy_resolve\n"                                                                                       \
    VYR_LAZY_ASM_SLOT(lib, name)
// clang-format on

#elif defined(__aarch64__) && defined(__ELF__)

// x16 and x17 are the registers a call may lose to a veneer or the PLT, so
// no caller keeps an argument in them: the thunk gets the library in x16
// and the slot in x17. The stub and its thunk begin with the landing pad
// that branch target identification asks of a function reached through a
// pointer (a function table, the slot), a no-op where that is not enforced.
// clang-format off
#define VYR_LAZY_ASM_ENTRY(lib, name)                                                                                  \
    ".globl " #name "\n"                                                                                               \
    ".hidden " #name "\n"                                                                                              \
    ".type " #name ", %function\n"                                                                                     \
    ".balign 4\n" #name ":\n"                                                                                          \
    "    hint #34\n"                                                                                                   \
    "    adrp x16, vyr_lazy_slot_" #lib "_" #name "\n"                                                                 \
    "    ldr x16, [x16, :lo12:vyr_lazy_slot_" #lib "_" #name "]\n"                                                     \
    "    br x16\n"                                                                                                     \
    "vyr_lazy_first_" #lib "_" #name ":\n"                                                                             \
    "    hint #34\n"                                                                                                   \
    "    adrp x17, vyr_lazy_slot_" #lib "_" #name "\n"                                                                 \
    "    add x17, x17, :lo12:vyr_lazy_slot_" #lib "_" #name "\n"                                                       \
    "    adrp x16, vyr_lazy_" #lib "\n"                                                                                \
    "    add x16, x16, :lo12:vyr_lazy_" #lib "\n"                                                                      \
    "    b vyr_lazy_resolve\n"                                                                                         \
    VYR_LAZY_ASM_SLOT(lib, name)
// clang-format on

#else
#error "the lazily opened libraries have stubs for x86-64 and AArch64 ELF only"
#endif

#define VYR_LAZY_DECLARE_SLOT(lib, name) extern "C" void* vyr_lazy_slot_##lib##_##name;
#define VYR_LAZY_SYMBOL(lib, name) {#name, &vyr_lazy_slot_##lib##_##name},

#endif
