// elf_check.cpp: the module file check declared in elf_check.h, for the host's own ELF class.
#include "platform/elf_check.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// The linker's symbol for the host's own ELF header, mapped with its first segment.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char nativeData = ELFDATA2LSB;
#else
constexpr unsigned char nativeData = ELFDATA2MSB;
#endif
constexpr unsigned char nativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

ElfCheck damaged(std::string reason)
{
    return ElfCheck{ElfVerdict::Damaged, std::move(reason)};
}

ElfCheck incomplete(uint64_t fileSize, uint64_t needed)
{
    return damaged("the file is incomplete: " + std::to_string(fileSize) + " of its " + std::to_string(needed) +
                   " bytes");
}

// The end of count entries of size bytes at offset, or UINT64_MAX where that overflows.
uint64_t tableEnd(uint64_t offset, uint64_t count, uint64_t size)
{
    if (size != 0 && count > (UINT64_MAX - offset) / size)
        return UINT64_MAX;
    return offset + count * size;
}

}  // namespace

ElfCheck checkElf(const uint8_t* head, size_t headLength, uint64_t fileSize, uint16_t machine)
{
    if (fileSize == 0)
        return damaged("the file is empty");
    const size_t magicSeen = std::min<size_t>(headLength, SELFMAG);
    if (memcmp(head, ELFMAG, magicSeen) != 0)
        return damaged("not an ELF file");
    if (headLength < EI_NIDENT)
        return incomplete(fileSize, sizeof(ElfW(Ehdr)));
    if (head[EI_CLASS] != nativeClass || head[EI_DATA] != nativeData)
        return ElfCheck{ElfVerdict::Foreign, {}};
    ElfW(Ehdr) header;
    if (headLength < sizeof header)
        return incomplete(fileSize, sizeof header);
    memcpy(&header, head, sizeof header);
    if (header.e_machine != machine)
        return ElfCheck{ElfVerdict::Foreign, {}};
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
        return damaged("the file has no usable program headers");

    // Everything the headers point to must lie within the file; the largest end found says by
    // how much a cut-short file falls short.
    uint64_t needed = sizeof header;
    const uint64_t programEnd = tableEnd(header.e_phoff, header.e_phnum, header.e_phentsize);
    needed = std::max(needed, programEnd);
    if (header.e_shnum != 0)
        needed = std::max(needed, tableEnd(header.e_shoff, header.e_shnum, header.e_shentsize));
    if (programEnd <= headLength) {
        for (size_t i = 0; i < header.e_phnum; ++i) {
            ElfW(Phdr) segment;
            memcpy(&segment, head + header.e_phoff + i * sizeof segment, sizeof segment);
            if (segment.p_type == PT_LOAD)
                needed = std::max(needed, tableEnd(segment.p_offset, 1, segment.p_filesz));
        }
    } else if (programEnd <= fileSize) {
        return damaged("its program headers lie beyond the first " + std::to_string(elfHeadBytes) + " bytes");
    }
    if (needed == UINT64_MAX)
        return damaged("its headers point beyond any file size");
    if (needed > fileSize)
        return incomplete(fileSize, needed);
    return ElfCheck{ElfVerdict::Loadable, {}};
}

ElfCheck checkElfFile(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ElfCheck{ElfVerdict::Missing, {}};
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return ElfCheck{ElfVerdict::Missing, {}};
    }
    const uint64_t fileSize = static_cast<uint64_t>(status.st_size);
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(fileSize, elfHeadBytes)));
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    // A file that shrank while it was read is judged by what could be read.
    return checkElf(head.data(), got, got < head.size() ? got : fileSize, __ehdr_start.e_machine);
}
