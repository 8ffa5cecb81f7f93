// log.h: the host's one way of telling the user something on the terminal.
//
// Every line starts with "tessival: ", so it can be told from the game's own output and from
// SDL's. Problems go to standard error; a note the user asked for (where a screenshot went) to
// standard output.
#ifndef TESSIVAL_LOG_H
#define TESSIVAL_LOG_H

#if defined(__MINGW32__)
#define TESSIVAL_PRINTF(f, a) __attribute__((format(__MINGW_PRINTF_FORMAT, f, a)))
#else
#define TESSIVAL_PRINTF(f, a) __attribute__((format(printf, f, a)))
#endif

// One line on standard error, printf-style, the line break added.
void logLine(const char* format, ...) TESSIVAL_PRINTF(1, 2);
// The same on standard output.
void noteLine(const char* format, ...) TESSIVAL_PRINTF(1, 2);

#endif
