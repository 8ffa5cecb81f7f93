// module_lookup.h: LD_LIBRARY_PATH without the elements that mean the current directory.
//
// The dynamic loader reads an empty element (":/x", "/x:", "/x::/y") as the current directory
// and a relative one (".", "lib") as relative to it, so any of them would let a tessival.so
// planted wherever the host is started run as the game. Pure: the host's start-up decides what
// to do with the result (platform_linux.cpp).
#ifndef TESSIVAL_MODULE_LOOKUP_H
#define TESSIVAL_MODULE_LOOKUP_H

#include <string>

// value with every element taken out that is empty or not absolute, the others kept in their
// order and joined by ':'. The loader splits on ';' as well as ':', and so does this. Elements
// that start with $ORIGIN (the host's own directory) are absolute to the loader and are kept;
// its other substitutions ($LIB, $PLATFORM) expand to relative names and are not. Applying it
// to its own result changes nothing.
std::string cleanLibraryPath(const std::string& value);

#endif
