// wasm_check.cpp: the side module check, on the first bytes of the file.
#include "platform/wasm_check.h"

#include <string.h>

namespace {

constexpr uint8_t magic[8] = {0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00};

// An unsigned LEB128 of at most 32 bits at bytes[at]; false when it runs past size.
bool readLeb(const uint8_t* bytes, size_t size, size_t& at, uint32_t& value)
{
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= size)
            return false;
        const uint8_t byte = bytes[at++];
        value |= uint32_t(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string sideModuleProblem(const uint8_t* bytes, size_t size)
{
    if (size < sizeof magic || memcmp(bytes, magic, 4) != 0)
        return "not a WebAssembly module";
    if (memcmp(bytes + 4, magic + 4, 4) != 0)
        return "a WebAssembly module of a version other than 1";
    const char* notSide = "a WebAssembly module that was not built as a side module (-sSIDE_MODULE=1)";
    size_t at = sizeof magic;
    uint32_t sectionSize = 0, nameSize = 0;
    if (at >= size || bytes[at++] != 0)
        return notSide;
    if (!readLeb(bytes, size, at, sectionSize) || !readLeb(bytes, size, at, nameSize) || nameSize > size - at)
        return "a WebAssembly module cut short";
    const std::string name(reinterpret_cast<const char*>(bytes + at), nameSize);
    if (name != "dylink" && name != "dylink.0")
        return notSide;
    return "";
}
