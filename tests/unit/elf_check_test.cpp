// The module file check on a real ELF file (this test's own executable) cut at the lengths that
// make the loader die of SIGBUS or fail, and with the marks of another class or machine.
#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/elf_check.h"

extern "C" const ElfW(Ehdr) __ehdr_start;

namespace {

std::vector<uint8_t> ownFile()
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The check of the file's first length bytes, as checkElfFile reads them.
ElfCheck checkCut(const std::vector<uint8_t>& file, size_t length)
{
    const size_t head = std::min(length, elfHeadBytes);
    return checkElf(file.data(), head, length, __ehdr_start.e_machine);
}

uint64_t lastSegmentEnd(const std::vector<uint8_t>& file)
{
    ElfW(Ehdr) header;
    memcpy(&header, file.data(), sizeof header);
    uint64_t end = 0;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        memcpy(&segment, file.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD)
            end = std::max<uint64_t>(end, segment.p_offset + segment.p_filesz);
    }
    return end;
}

TEST(ElfCheck, WholeFileIsLoadable)
{
    const std::vector<uint8_t> file = ownFile();
    ASSERT_GT(file.size(), 4096u);
    EXPECT_EQ(checkCut(file, file.size()).verdict, ElfVerdict::Loadable);
}

TEST(ElfCheck, FileCutAnywhereIsDamagedAndSaysSo)
{
    const std::vector<uint8_t> file = ownFile();
    const std::string whole = " of its " + std::to_string(file.size()) + " bytes";
    struct Case {
        const char* where;
        size_t length;
        std::string reason;
    } cases[] = {
        {"empty", 0, "the file is empty"},
        {"within the ELF mark", 3, "the file is incomplete: 3 of its 64 bytes"},
        {"within the identification", 10, "the file is incomplete: 10 of its 64 bytes"},
        {"mid-header", 40, "the file is incomplete: 40 of its 64 bytes"},
        {"at 64 bytes, the header alone", 64, "the file is incomplete: 64" + whole},
        {"within the program headers", 64 + 30, "the file is incomplete: 94" + whole},
        {"mid-segment", lastSegmentEnd(file) / 2,
         "the file is incomplete: " + std::to_string(lastSegmentEnd(file) / 2) + whole},
        {"one byte short", file.size() - 1, "the file is incomplete: " + std::to_string(file.size() - 1) + whole},
    };
    for (const Case& c : cases) {
        const ElfCheck check = checkCut(file, c.length);
        EXPECT_EQ(check.verdict, ElfVerdict::Damaged) << c.where;
        EXPECT_EQ(check.reason, c.reason) << c.where;
    }
}

TEST(ElfCheck, WithoutSectionHeadersTheSegmentsStillTell)
{
    // The loader needs no section headers, so a file may have none; then only the segments
    // show where the file must go on to.
    std::vector<uint8_t> file = ownFile();
    ElfW(Ehdr) header;
    memcpy(&header, file.data(), sizeof header);
    header.e_shoff = 0;
    header.e_shnum = 0;
    memcpy(file.data(), &header, sizeof header);
    const uint64_t end = lastSegmentEnd(file);
    EXPECT_EQ(checkCut(file, end).verdict, ElfVerdict::Loadable);
    const ElfCheck cut = checkCut(file, end - 1);
    EXPECT_EQ(cut.verdict, ElfVerdict::Damaged);
    EXPECT_EQ(cut.reason,
              "the file is incomplete: " + std::to_string(end - 1) + " of its " + std::to_string(end) + " bytes");
}

TEST(ElfCheck, OtherClassByteOrderOrMachineIsLeftToTheLoader)
{
    const std::vector<uint8_t> file = ownFile();
    const uint16_t otherMachine = __ehdr_start.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    struct Case {
        const char* what;
        size_t offset;
        uint16_t value;
        size_t width;
    } cases[] = {
        {"32-bit class", EI_CLASS, ELFCLASS32, 1},
        {"big-endian", EI_DATA, ELFDATA2MSB, 1},
        {"another machine", offsetof(ElfW(Ehdr), e_machine), otherMachine, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> other = file;
        memcpy(&other[c.offset], &c.value, c.width);  // little-endian host: the low byte first
        EXPECT_EQ(checkCut(other, other.size()).verdict, ElfVerdict::Foreign) << c.what;
        // Even cut short: the loader rejects another class before it maps anything.
        EXPECT_EQ(checkCut(other, 100).verdict, ElfVerdict::Foreign) << c.what << ", cut";
    }
}

TEST(ElfCheck, TextAndHeadersPointingPastAnySizeAreDamaged)
{
    const std::string text = "INPUT(-lsomething)\n";
    const ElfCheck textCheck =
        checkElf(reinterpret_cast<const uint8_t*>(text.data()), text.size(), text.size(), __ehdr_start.e_machine);
    EXPECT_EQ(textCheck.verdict, ElfVerdict::Damaged);
    EXPECT_EQ(textCheck.reason, "not an ELF file");

    std::vector<uint8_t> file = ownFile();
    ElfW(Ehdr) header;
    memcpy(&header, file.data(), sizeof header);
    header.e_shoff = UINT64_MAX - 8;  // the table's end overflows 64 bits
    memcpy(file.data(), &header, sizeof header);
    const ElfCheck overflow = checkCut(file, file.size());
    EXPECT_EQ(overflow.verdict, ElfVerdict::Damaged);
    EXPECT_EQ(overflow.reason, "its headers point beyond any file size");
}

TEST(ElfCheck, ProgramHeadersOfAnotherEntrySizeAreNotWalkedAsOurOwn)
{
    // The loader refuses an entry size it does not know; read with ours, the table would give
    // segments that are not there and miss the ones that are.
    const std::vector<uint8_t> file = ownFile();
    for (uint16_t size : {uint16_t(sizeof(Elf32_Phdr)), uint16_t(sizeof(ElfW(Phdr)) + 8), uint16_t(0)}) {
        std::vector<uint8_t> other = file;
        ElfW(Ehdr) header;
        memcpy(&header, other.data(), sizeof header);
        header.e_phentsize = size;
        memcpy(other.data(), &header, sizeof header);
        const ElfCheck check = checkCut(other, other.size());
        EXPECT_EQ(check.verdict, ElfVerdict::Damaged) << "entry size " << size;
        EXPECT_EQ(check.reason, "the file has no usable program headers") << "entry size " << size;
    }
}

TEST(ElfCheck, FileThatIsNotThereOrNotAFileIsMissing)
{
    EXPECT_EQ(checkElfFile("/nonexistent/tessival.so").verdict, ElfVerdict::Missing);
    EXPECT_EQ(checkElfFile("/").verdict, ElfVerdict::Missing);
    EXPECT_EQ(checkElfFile("/proc/self/exe").verdict, ElfVerdict::Loadable);
}

}  // namespace
