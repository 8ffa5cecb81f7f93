// loader_reason.h: the system loader's reason for a failure, made into one line.
//
// Windows' own text for an error code ends in a full stop and a line break, which would split
// the host's one-line message; this cuts them off and adds the code. Plain text in, plain
// text out: it calls no system function, so it builds and is tested on every system.
#ifndef TESSIVAL_LOADER_REASON_H
#define TESSIVAL_LOADER_REASON_H

#include <string>

// "<systemText without its closing full stops, spaces and line breaks> (error <code>)", or
// "error <code>" when nothing is left of the text. systemText may be null.
std::string loaderReason(const char* systemText, unsigned long code);

#endif
