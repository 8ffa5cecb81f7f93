// elf_check.h: whether a module file is whole enough to hand to the dynamic loader.
//
// The loader maps a library's segments straight from the file, so one cut short dies of SIGBUS
// inside dlopen instead of failing. This reads the ELF header, the program headers and the
// section header table's place, and says whether everything they point to lies within the
// file. It does not judge what the loader judges safely itself: a library of another class,
// byte order or architecture is reported as foreign, so the search goes on past it as the
// loader's does and the loader keeps its own reason.
#ifndef TESSIVAL_ELF_CHECK_H
#define TESSIVAL_ELF_CHECK_H

#include <stddef.h>
#include <stdint.h>

#include <string>

enum class ElfVerdict {
    Missing,   // no regular file of that name could be opened
    Foreign,   // an ELF file for another class, byte order or machine
    Damaged,   // not an ELF file, or cut short: reason says which
    Loadable,  // whole, as far as the headers tell
};

struct ElfCheck {
    ElfVerdict verdict;
    std::string reason;  // for Damaged
};

// The first bytes a check reads; program headers further into the file count as damage.
constexpr size_t elfHeadBytes = 64 * 1024;

// head holds the file's first headLength bytes (all of it, or at least elfHeadBytes); fileSize
// is its whole length; machine is the host's own e_machine.
ElfCheck checkElf(const uint8_t* head, size_t headLength, uint64_t fileSize, uint16_t machine);
// Reads the file at path and checks it for a host of this process's class and machine.
ElfCheck checkElfFile(const char* path);

#endif
