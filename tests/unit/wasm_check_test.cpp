// The side module check on the first bytes of a file: which WebAssembly files the web host
// hands its loader, and what it says of the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wasm_check.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes header = {0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00};

// The header, then a custom section (id 0) named name, with a little of its contents.
Bytes withCustomSection(const std::string& name)
{
    Bytes bytes = header;
    bytes.push_back(0);
    bytes.push_back(static_cast<uint8_t>(1 + name.size() + 3));
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), {1, 2, 3});
    return bytes;
}

Bytes cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

TEST(WasmCheck, AcceptsSideModulesAndSaysWhatIsWrongWithEverythingElse)
{
    const std::string notSide = "a WebAssembly module that was not built as a side module (-sSIDE_MODULE=1)";
    // A name length written in two LEB128 bytes (8 as 0x88 0x00).
    Bytes longName = header;
    longName.insert(longName.end(), {0, 12, 0x88, 0x00, 'd', 'y', 'l', 'i', 'n', 'k', '.', '0', 1});
    Bytes typeFirst = header;
    typeFirst.insert(typeFirst.end(), {1, 4, 1, 0x60, 0, 0});
    Bytes elf = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0};
    const struct Case {
        const char* what;
        Bytes bytes;
        std::string problem;
    } cases[] = {
        {"dylink.0", withCustomSection("dylink.0"), ""},
        {"the older dylink", withCustomSection("dylink"), ""},
        {"a name length in two bytes", longName, ""},
        {"an empty file", {}, "not a WebAssembly module"},
        {"an ELF library", elf, "not a WebAssembly module"},
        {"the magic cut short", cut(header, 6), "not a WebAssembly module"},
        {"version 2", Bytes{0x00, 'a', 's', 'm', 0x02, 0x00, 0x00, 0x00, 0},
         "a WebAssembly module of a version other than 1"},
        {"no section at all", header, notSide},
        {"a type section first", typeFirst, notSide},
        {"another custom section first", withCustomSection("name"), notSide},
        {"a name like dylink", withCustomSection("dylinker"), notSide},
        {"the name cut short", cut(withCustomSection("dylink.0"), 14), "a WebAssembly module cut short"},
        {"the section size cut short", cut(withCustomSection("dylink.0"), 9), "a WebAssembly module cut short"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sideModuleProblem(c.bytes.data(), c.bytes.size()), c.problem) << c.what;
}

}  // namespace
