// utf8.h: turning arbitrary bytes into text that a UTF-8 toolkit will show.
#ifndef TESSIVAL_UTF8_H
#define TESSIVAL_UTF8_H

#include <stddef.h>
#include <string>

// Copies the valid UTF-8 sequences of text unchanged and replaces every byte that is not part
// of one with U+FFFD, so nothing is dropped: a message in a legacy code page still shows, with
// marks where its accented letters were.
std::string validUtf8(const char* text, size_t length);

#endif
