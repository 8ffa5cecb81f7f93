// state_transfer.h: the game's state carried from one version of its module to the next.
//
// The two optional exports the contract header describes (GameStub_saveState,
// GameStub_loadState), called in the order and with the sizes it gives; each outcome has a
// phrase for the reload's one line. Pure: the reload code finds the exports and calls these.
#ifndef TESSIVAL_STATE_TRANSFER_H
#define TESSIVAL_STATE_TRANSFER_H

#include <stdint.h>

#include <string>
#include <vector>

#include "tessival/game_stub.h"

// The state one version left, kept by the host until a new version takes it.
struct SavedState {
    bool present = false;
    uint32_t version = 0;
    std::vector<uint8_t> bytes;
};

constexpr int32_t stateFirstCapacity = 4096;
constexpr int32_t stateLimit = 16 << 20;  // the largest state the host keeps

enum class SaveOutcome {
    saved,
    noExport,      // the old version has no GameStub_saveState
    nothing,       // it returned a negative length
    tooLarge,      // it asked for more than stateLimit
    inconsistent,  // asked again with the length it gave, it wanted still more
};

enum class LoadOutcome {
    carried,
    noState,   // nothing was saved (see the save's outcome)
    noExport,  // the new version has no GameStub_loadState
    refused,   // it did not take the state (another layout's version)
};

// Asks save (null when not exported) for the state; out is cleared first.
SaveOutcome saveGameState(GameStubSaveStateFn save, SavedState& out);
// Hands state to load (null when not exported); state.present false gives noState.
LoadOutcome loadGameState(GameStubLoadStateFn load, const SavedState& state);

// The phrase of the reload's line: "the state carried over (12 bytes, version 3)", or why the
// new game starts afresh.
std::string stateOutcomeText(SaveOutcome saved, LoadOutcome loaded, const SavedState& state);

#endif
