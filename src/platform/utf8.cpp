// utf8.cpp: strict UTF-8 validation with replacement of invalid bytes.
//
// Overlong forms, surrogates and code points above U+10FFFF are invalid, as are truncated
// sequences; each offending byte becomes one U+FFFD and the scan goes on at the next byte.
#include "platform/utf8.h"

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";

// Length of the valid sequence starting at s[0], or 0 when s[0] does not start one.
size_t sequenceLength(const unsigned char* s, size_t left)
{
    const unsigned char lead = s[0];
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong three-byte forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;  // no overlong four-byte forms
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (left < length || s[1] < low || s[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((s[i] & 0xC0) != 0x80)
            return 0;
    return length;
}

}  // namespace

std::string validUtf8(const char* text, size_t length)
{
    std::string out;
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        size_t n = sequenceLength(bytes + i, length - i);
        if (n == 0) {
            out += replacement;
            ++i;
        } else {
            out.append(text + i, n);
            i += n;
        }
    }
    return out;
}
