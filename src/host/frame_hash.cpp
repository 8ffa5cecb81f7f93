// frame_hash.cpp: see frame_hash.h.
#include "host/frame_hash.h"

#include <stdio.h>

#include "tessival/game_stub.h"

// xxHash as a header only, its functions static in this file: nothing to link, the same on
// every system the host is built for.
#define XXH_INLINE_ALL
#include TESSIVAL_XXHASH_HEADER

namespace {

constexpr int paletteBytes = 256 * 3;
constexpr long ticksPerSecond = 100;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

uint64_t frameHash(const VideoInfo& video)
{
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    XXH3_64bits_update(&state, video.pixels, size_t(video.width) * size_t(video.height));
    XXH3_64bits_update(&state, video.palette, paletteBytes);
    return XXH3_64bits_digest(&state);
}

std::string hashLine(long tick, uint64_t hash)
{
    char line[48];
    snprintf(line, sizeof line, "%ld %016llx\n", tick, static_cast<unsigned long long>(hash));
    return line;
}

ParsedHashes parseHashes(const std::string& text)
{
    ParsedHashes parsed;
    size_t at = 0;
    while (at < text.size()) {
        const long tick = static_cast<long>(parsed.hashes.size()) + 1;
        const size_t newline = text.find('\n', at);
        const std::string where = "line " + std::to_string(tick) + ": ";
        if (newline == std::string::npos) {
            parsed.error = where + "cut short (no newline at its end)";
            return parsed;
        }
        const std::string line = text.substr(at, newline - at);
        const std::string number = std::to_string(tick) + " ";
        bool ok = line.size() == number.size() + 16 && line.compare(0, number.size(), number) == 0;
        uint64_t hash = 0;
        for (size_t i = number.size(); ok && i < line.size(); ++i) {
            const int digit = hexValue(line[i]);
            ok = digit >= 0;
            hash = hash << 4 | uint64_t(digit < 0 ? 0 : digit);
        }
        if (!ok) {
            parsed.error = where + "expected \"" + std::to_string(tick) + "\" and 16 lower-case hex digits";
            return parsed;
        }
        parsed.hashes.push_back(hash);
        at = newline + 1;
    }
    return parsed;
}

int samplesForTick(long tick)
{
    // Whole samples due by the end of this tick, less those due by the end of the last one.
    const auto dueBy = [](long t) { return t * audioSampleRate / ticksPerSecond; };
    return static_cast<int>(dueBy(tick) - dueBy(tick - 1));
}
