#ifndef VONEX_MODULE_FILE_ELF_H
#define VONEX_MODULE_FILE_ELF_H

// What the checks before the dynamic loader read of a shared object: its ELF
// header, its program headers and its dynamic section, each length checked
// against the file before it is read.

#include <stdint.h>

#include <string>
#include <vector>

#include "str.h"

struct CVnxElf
{
    // An ELF file of this host's byte order with its whole header; the
    // loader reports any other file itself, and the rest is unset.
    bool judged = false;
    bool hostClass = false; // of this host's word size
    uint16_t machine = 0;
    // Why its program headers or a loadable segment reach past its end
    // (mapping it would end the process with SIGBUS); null when none does.
    const char* outside = nullptr;
    // The libraries it names and where it says to look for them, from its
    // dynamic section when the file holds that and its strings whole.
    std::vector<std::string> needed;
    bool hasRpath = false;
    std::string rpath;
    bool hasRunpath = false;
    std::string runpath;
};

// Reads what the checks need of the open file of size bytes.
void Vnx_ReadElf(int fd, uint64_t size, CVnxElf& elf);

// Whether the file is one the loader takes on this host: judged, and built
// for this host's class and machine (any machine, on a host this check does
// not know).
bool Vnx_ForThisHost(const CVnxElf& elf);

// Whether a judged file of this host's class is built for another machine,
// with the reason ("built for aarch64, this host is x86-64"); of the other
// class, the loader's "wrong ELF class" says it already.
bool Vnx_ForeignMachine(const CVnxElf& elf, Str& reason);

#endif
