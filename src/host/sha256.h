// sha256.h: SHA-256, to name the game module a recording was made with.
//
// Written from the standard's description (FIPS 180-4) so that the host needs no crypto
// library; it identifies a file, it protects nothing.
#ifndef TESSIVAL_SHA256_H
#define TESSIVAL_SHA256_H

#include <stddef.h>
#include <stdint.h>

#include <string>

class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t length);
    // The digest as 64 lower-case hex digits. The object is used up.
    std::string hexDigest();

private:
    void compress(const uint8_t* block);

    uint32_t state[8];
    uint8_t buffer[64];
    size_t buffered = 0;
    uint64_t totalBytes = 0;
};

std::string sha256Hex(const void* data, size_t length);

// The digest of a whole file; empty, with error set, when it cannot be read.
std::string fileSha256(const std::string& path, std::string& error);

#endif
