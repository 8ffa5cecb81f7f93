// sha256.cpp: SHA-256 as FIPS 180-4 describes it; see sha256.h.
#include "host/sha256.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr uint32_t initialState[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// Needs n from 1 to 31, because shifting a 32-bit value by 32, as n = 0 would do on the left
// shift, is undefined. The calls here pass constants from 2 to 25.
uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

}  // namespace

Sha256::Sha256()
{
    memcpy(state, initialState, sizeof state);
}

// Mixes one 64-byte block into state. The sums rely on unsigned arithmetic wrapping at 32 bits, so
// the types must stay uint32_t.
void Sha256::compress(const uint8_t* block)
{
    uint32_t w[64];
    // Joining the bytes by shifts gives big-endian words on any host and needs no alignment: 61 62
    // 63 80 becomes 0x61626380.
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(block[4 * t]) << 24 | uint32_t(block[4 * t + 1]) << 16 | uint32_t(block[4 * t + 2]) << 8 |
               uint32_t(block[4 * t + 3]);
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
        const uint32_t t1 =
            h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + roundConstants[t] + w[t];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable is copied on before it is overwritten, and e takes the
        // old d before d becomes c.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the earlier state, not stored over it, which chains each
    // block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// Between calls buffered stays below 64, so each pass takes at least one byte and the loop ends.
// How the data is split into calls does not change the digest: with 60 bytes buffered, 10 more are
// taken as 4, which completes a block, then 6.
void Sha256::update(const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    totalBytes += length;
    while (length > 0) {
        const size_t take = length < 64 - buffered ? length : 64 - buffered;
        memcpy(buffer + buffered, bytes, take);
        buffered += take;
        bytes += take;
        length -= take;
        if (buffered == 64) {
            compress(buffer);
            buffered = 0;
        }
    }
}

std::string Sha256::hexDigest()
{
    // A 1 bit, zeros up to 56 bytes into a block, then the message length in bits, big-endian.
    const uint64_t bits = totalBytes * 8;
    // The padding goes through update, which raises totalBytes too, so bits has to be computed
    // before this point.
    const uint8_t one = 0x80, zero = 0;
    update(&one, 1);
    // If the 1 bit's byte lands past 56, say at 60 buffered, the zeros complete that block and run
    // on to 56 in the next.
    while (buffered != 56)
        update(&zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    // These 8 bytes bring buffered from 56 to 64, so the last block is compressed before state is
    // read.
    update(length, 8);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint32_t word : state) {
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += digits[(word >> shift) & 15];
    }
    return hex;
}

std::string sha256Hex(const void* data, size_t length)
{
    Sha256 sha;
    sha.update(data, length);
    return sha.hexDigest();
}

std::string fileSha256(const std::string& path, std::string& error)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        error = strerror(errno);
        return "";
    }
    Sha256 sha;
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        sha.update(chunk, got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose.
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        error = "read error";
        return "";
    }
    return sha.hexDigest();
}
