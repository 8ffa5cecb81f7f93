// log.cpp: the "tessival: " lines.
#include "host/log.h"

#include <stdarg.h>
#include <stdio.h>

#include <string>

namespace {

// The whole line in one write, so that lines from two threads or processes never interleave.
void writeLine(FILE* stream, const char* format, va_list args)
{
    va_list counting;
    va_copy(counting, args);
    const int length = vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length < 0)
        return;
    std::string line = "tessival: ";
    const size_t start = line.size();
    line.resize(start + size_t(length) + 1);
    vsnprintf(&line[start], size_t(length) + 1, format, args);
    line.back() = '\n';
    fwrite(line.data(), 1, line.size(), stream);
    fflush(stream);
}

// The length of the UTF-8 sequence at text[i] that a terminal shows as a character, or 0 for
// a byte that is not one: a control byte, DEL, a broken sequence, or a C1 control (U+0080 to
// U+009F), which some terminals act on as they do on ESC.
size_t printableLength(const std::string& text, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F)
        return 1;
    size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    if ((c == 0xC2 && next < 0xA0) || (c == 0xE0 && next < 0xA0) || (c == 0xED && next > 0x9F) ||
        (c == 0xF0 && next < 0x90) || (c == 0xF4 && next > 0x8F))
        return 0;  // C1 controls, overlong forms, surrogates, past U+10FFFF
    return length;
}

}  // namespace

std::string shownOnTerminal(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size();) {
        const size_t length = printableLength(text, i);
        if (length == 0) {
            static const char digits[] = "0123456789abcdef";
            const unsigned char c = static_cast<unsigned char>(text[i++]);
            result += {'\\', 'x', digits[c >> 4], digits[c & 15]};
        } else {
            // Only where it could be read as an escape: a Windows path keeps its own.
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'x')
                result += '\\';
            result.append(text, i, length);
            i += length;
        }
    }
    return result;
}

void logLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(stderr, format, args);
    va_end(args);
}

void noteLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(stdout, format, args);
    va_end(args);
}
