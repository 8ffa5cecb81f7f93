// frame_hash.h: a frame's hash, the lines of a hash file, and how a headless run pulls sound.
//
// The hash is XXH3's 64-bit one (xxHash 0.8, from Debian's libxxhash-dev, compiled in) of the
// frame's width x height palette indices followed by its 768 palette bytes, as the game left
// them after a tick. A hash file has one line per tick, counting from 1 with none left out:
// "<tick> <16 lower-case hex digits>\n".
#ifndef TESSIVAL_FRAME_HASH_H
#define TESSIVAL_FRAME_HASH_H

#include <stdint.h>

#include <string>
#include <vector>

struct VideoInfo;

uint64_t frameHash(const VideoInfo& video);
std::string hashLine(long tick, uint64_t hash);

struct ParsedHashes {
    std::vector<uint64_t> hashes;  // hashes[i] is tick i + 1's
    std::string error;             // empty when every line is right; else what is wrong and where
};

ParsedHashes parseHashes(const std::string& text);

// The samples a headless run pulls from the game's callback for tick n (from 1): 22050 for
// every 100 ticks, 220 or 221 each, the sum up to any tick never more than one sample from
// 220.5 a tick.
int samplesForTick(long tick);

#endif
