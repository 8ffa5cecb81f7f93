// wasm_check.h: whether a file is a WebAssembly side module the web host can load.
//
// The page's loader compiles any WebAssembly it is handed and fails late and obscurely on
// one that was not built as a side module (no dynamic linking section), or on bytes that are
// not WebAssembly at all; the host checks the file first so that it can say what is wrong.
#ifndef TESSIVAL_WASM_CHECK_H
#define TESSIVAL_WASM_CHECK_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// Empty when the bytes begin a side module: the WebAssembly magic and version 1, then as the
// first section a custom section named "dylink" or "dylink.0". Otherwise what is wrong.
std::string sideModuleProblem(const uint8_t* bytes, size_t size);

#endif
