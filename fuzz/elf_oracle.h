#ifndef ELF_ORACLE_H
#define ELF_ORACLE_H

#include <stddef.h>
#include <stdint.h>

// What the module-file check must find in a file's bytes, worked out here on
// its own from the whole file in memory. Only a file in this machine's byte
// order, of either class, whose program header entries have their class's
// size, is judged for its extent; one of this machine's class whose whole
// header is there, for its machine: for the others the dynamic loader
// reports the fault.
enum EElfVerdict
{
    ELF_NOT_JUDGED,
    ELF_INSIDE,            // the header table and every loadable segment lie in the file
    ELF_HEADERS_OUTSIDE,   // the program header table reaches past the end
    ELF_SEGMENT_OUTSIDE, // a loadable segment reaches past the end
    ELF_FOREIGN // all inside (or no table to judge), but of this class and another machine
};

EElfVerdict elf_verdict(const uint8_t* data, size_t size);

#endif
