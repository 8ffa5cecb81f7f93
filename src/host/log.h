// log.h: the host's one way of telling the user something on the terminal.
//
// Every line starts with "tessival: ", so it can be told from the game's own output and from
// SDL's. Problems go to standard error; a note the user asked for (where a screenshot went) to
// standard output.
#ifndef TESSIVAL_LOG_H
#define TESSIVAL_LOG_H

#include <stdio.h>

#include <string>

#if defined(__MINGW32__)
#define TESSIVAL_PRINTF(f, a) __attribute__((format(__MINGW_PRINTF_FORMAT, f, a)))
#else
#define TESSIVAL_PRINTF(f, a) __attribute__((format(printf, f, a)))
#endif

// Text from a file, a variable or the command line as a line may show it: bytes a terminal
// would act on (or that would end the line early, as NUL does) as \xHH, and a backslash before
// an x doubled, so that what is shown reads back unambiguously.
std::string shownOnTerminal(const std::string& text);

// One line on standard error, printf-style, the line break added.
void logLine(const char* format, ...) TESSIVAL_PRINTF(1, 2);
// The same on standard output.
void noteLine(const char* format, ...) TESSIVAL_PRINTF(1, 2);

#endif
