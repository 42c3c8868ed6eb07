#include "lazylibrary.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace
{

// Slots are bound under one lock; a stub reads its slot without it, and
// sees either its thunk, which waits here, or the bound function.
std::mutex g_bindLock;

bool Bind(CLazyLibrary& library, std::string& error)
{
    std::lock_guard<std::mutex> lock(g_bindLock);
    if (library.handle)
        return true;
    // Bound lazily, as a program linked to the library would be: binding
    // every call site of Mesa, LLVM and their libraries up front costs a
    // small picture's run a millisecond, for functions it never calls.
    void* handle = dlopen(library.soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
    {
        const char* reason = dlerror();
        error = std::string(library.purpose) + ": " + (reason ? reason : library.soname);
        return false;
    }
    // Every function is found before any slot changes, so that a library
    // refused for a missing one leaves no slot pointing into it.
    std::vector<void*> functions(library.count);
    for (size_t i = 0; i < library.count; i++)
    {
        functions[i] = dlsym(handle, library.symbols[i].name);
        if (!functions[i])
        {
            error = std::string(library.purpose) + ": " + library.soname + " has no " + library.symbols[i].name;
            dlclose(handle);
            return false;
        }
    }
    for (size_t i = 0; i < library.count; i++)
        __atomic_store_n(library.symbols[i].slot, functions[i], __ATOMIC_RELEASE);
    library.handle = handle;
    return true;
}

} // namespace

// Called by the thunk with the library and the slot of the function the
// caller asked for; returns the function. A caller that cannot be told of a
// failure is ended here.
extern "C" __attribute__((visibility("hidden"))) void* vyr_lazy_bind(CLazyLibrary* library, void** slot)
{
    std::string error;
    if (!Bind(*library, error))
    {
        fprintf(stderr, "vekhost: %s\n", error.c_str());
        fflush(stderr);
        _exit(1);
    }
    return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
}

#if defined(__x86_64__)

// The thunk every slot starts with: %r10 holds the library, %r11 the slot.
// It keeps every register that may carry an argument (and %al, the count of
// vector registers a variadic call uses) across the bind, then jumps to the
// bound function as though the caller had called it directly.
asm(".text\n"
    ".globl vyr_lazy_resolve\n"
    ".hidden vyr_lazy_resolve\n"
    ".type vyr_lazy_resolve, @function\n"
    "vyr_lazy_resolve:\n"
    "    pushq %rdi\n"
    "    pushq %rsi\n"
    "    pushq %rdx\n"
    "    pushq %rcx\n"
    "    pushq %r8\n"
    "    pushq %r9\n"
    "    pushq %rax\n"
    // Entered with the stack 8 past a 16-byte boundary; the seven pushes
    // bring it back onto one, as the call below needs.
    "    subq $128, %rsp\n"
    "    movdqu %xmm0, 0(%rsp)\n"
    "    movdqu %xmm1, 16(%rsp)\n"
    "    movdqu %xmm2, 32(%rsp)\n"
    "    movdqu %xmm3, 48(%rsp)\n"
    "    movdqu %xmm4, 64(%rsp)\n"
    "    movdqu %xmm5, 80(%rsp)\n"
    "    movdqu %xmm6, 96(%rsp)\n"
    "    movdqu %xmm7, 112(%rsp)\n"
    "    movq %r10, %rdi\n"
    "    movq %r11, %rsi\n"
    "    call vyr_lazy_bind\n"
    "    movq %rax, %r11\n"
    "    movdqu 0(%rsp), %xmm0\n"
    "    movdqu 16(%rsp), %xmm1\n"
    "    movdqu 32(%rsp), %xmm2\n"
    "    movdqu 48(%rsp), %xmm3\n"
    "    movdqu 64(%rsp), %xmm4\n"
    "    movdqu 80(%rsp), %xmm5\n"
    "    movdqu 96(%rsp), %xmm6\n"
    "    movdqu 112(%rsp), %xmm7\n"
    "    addq $128, %rsp\n"
    "    popq %rax\n"
    "    popq %r9\n"
    "    popq %r8\n"
    "    popq %rcx\n"
    "    popq %rdx\n"
    "    popq %rsi\n"
    "    popq %rdi\n"
    "    jmp *%r11\n");

#elif defined(__aarch64__)

// The thunk every slot starts with: x16 holds the library, x17 the slot.
// It keeps every register that may carry an argument (x8 with the address
// of a result returned in memory, and the whole of q0-q7, which may hold
// vectors) across the bind, and the caller's frame pointer and return
// address, then branches to the bound function with x30 as the caller left
// it, as though the caller had called it directly.
asm(".text\n"
    ".globl vyr_lazy_resolve\n"
    ".hidden vyr_lazy_resolve\n"
    ".type vyr_lazy_resolve, %function\n"
    ".balign 4\n"
    "vyr_lazy_resolve:\n"
    // 16 bytes of frame record, 80 of x0-x8 (one spare), 128 of q0-q7: the
    // stack stays on a 16-byte boundary.
    "    stp x29, x30, [sp, #-224]!\n"
    "    mov x29, sp\n"
    "    stp x0, x1, [sp, #16]\n"
    "    stp x2, x3, [sp, #32]\n"
    "    stp x4, x5, [sp, #48]\n"
    "    stp x6, x7, [sp, #64]\n"
    "    str x8, [sp, #80]\n"
    "    stp q0, q1, [sp, #96]\n"
    "    stp q2, q3, [sp, #128]\n"
    "    stp q4, q5, [sp, #160]\n"
    "    stp q6, q7, [sp, #192]\n"
    "    mov x0, x16\n"
    "    mov x1, x17\n"
    "    bl vyr_lazy_bind\n"
    "    mov x16, x0\n"
    "    ldp q0, q1, [sp, #96]\n"
    "    ldp q2, q3, [sp, #128]\n"
    "    ldp q4, q5, [sp, #160]\n"
    "    ldp q6, q7, [sp, #192]\n"
    "    ldr x8, [sp, #80]\n"
    "    ldp x0, x1, [sp, #16]\n"
    "    ldp x2, x3, [sp, #32]\n"
    "    ldp x4, x5, [sp, #48]\n"
    "    ldp x6, x7, [sp, #64]\n"
    "    ldp x29, x30, [sp], #224\n"
    "    br x16\n");

#endif

bool LoadLazyLibrary(CLazyLibrary& library, std::string& error)
{
    return Bind(library, error);
}
