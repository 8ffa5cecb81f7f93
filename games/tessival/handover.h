// handover.h: the game in play as bytes, for a new build of the module to go on from (the
// host's watch mode hands them from the old build to the new one). The layout has a version
// number: a build that reads another version starts afresh instead of misreading it.
// Pure functions; nothing here reaches the host, the disk or the clock. The sparks and the
// sound queue are left out: they are gone within a second, and a new build may draw them
// otherwise.
#ifndef TESSIVAL_GAME_HANDOVER_H
#define TESSIVAL_GAME_HANDOVER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules.h"

// Raise it whenever packState writes other fields or in another order.
constexpr uint32_t handoverVersion = 1;

std::vector<uint8_t> packState(const GameState& state);
// True with state set from bytes written by packState of this version; false, state untouched,
// for another version, a length that does not match, or values no game can reach.
bool unpackState(const uint8_t* bytes, size_t length, uint32_t version, GameState& state);

#endif
