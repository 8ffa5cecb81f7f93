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

}  // namespace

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
